#!/bin/sh
# Starts PROGRAMA (corvela or facturas). The first start of a user creates the
# Tarvo folder with the demo databases and the server-path file, as the
# source tree's scripts/run does; after that the path file says which
# databases to open.
set -e
PROGRAMA=@PROGRAMA@
TARVO="${TARVO_DIR:-$HOME/Tarvo}"
if [ ! -f "$TARVO/DireccionBd.txt" ]; then
  MAIN="$TARVO/datos/CONTABILIDAD.FDB"
  VEHICLES="$TARVO/datos/DESPACHOS.FDB"
  mkdir -p "$TARVO/datos"
  [ -f "$MAIN" ] || /usr/lib/corvela/corvela-cli crear-base "$MAIN" --demo >/dev/null
  [ -f "$VEHICLES" ] || /usr/lib/corvela/corvela-cli crear-base-vehiculos "$VEHICLES" --demo >/dev/null
  printf '\r\n\r\n\r\n%s\r\n%s\r\n\r\n\r\n' "$VEHICLES" "$MAIN" > "$TARVO/DireccionBd.txt"
fi
exec /usr/lib/corvela/"$PROGRAMA" "$@"
