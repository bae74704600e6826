;format
1	CASA$	house
2	PERRO	dog
3	ZORRO	fox, a line long enough to take the file past one hundred bytes
