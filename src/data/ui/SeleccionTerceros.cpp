#include "SeleccionTerceros.h"

double NitSeleccionado = 0;
QString NombreSeleccionado;
int PaisSeleccionado = 0;
int CiudadSeleccionada = 0;
int CiudadNacionalSeleccionada = 0;
