;FORMAT tab separated: number, entry, note
1	ABACO	counting frame
2	 CASA$ 	house
3	CASO	case
4	MES$	month
5	PERRO	dog
6	ZORRO$	fox
