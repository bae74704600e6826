; Lettrix test dictionary: the words of the fixed test board
AARDVARK
GNAT
MOAT
QUID
TANG
ZEBRA
ZYMURGY
