#pragma once
#include <QString>

// What the third party and place look-ups chose, read by the caller after
// the modal call.
extern double NitSeleccionado;             // TFrmBuscarTercero: the NIT
extern QString NombreSeleccionado;         // TFrmBuscarTercero: its RAZONSOCIAL
extern int PaisSeleccionado;               // TFrmBuscarPais: PAIS of the foreign city (0: none)
extern int CiudadSeleccionada;             // TFrmBuscarPais: CIUDAD of the foreign city (0: none)
extern int CiudadNacionalSeleccionada;     // TFrmBuscarCiudades: CIUDADES.CIUDAD (0: none)
