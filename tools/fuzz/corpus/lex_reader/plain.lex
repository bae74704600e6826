; plain test dictionary
* made by hand, sorted by the game order
   

ABACO
CASA
CASA$
CASADO
CASAS
CASO
NADA
NIDO
NIÑA
NIÑO
OBRA
ZORRO
