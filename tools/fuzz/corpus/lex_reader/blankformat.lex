   ;FORMAT
* comment
1	CASA$	x
2	PERRO	dog
3	ZORRO	fox
4	ZZZ	padding line to pass one hundred bytes
