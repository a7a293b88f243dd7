#pragma once
#include <QString>

// The user manual behind the "Manual" entries of both programs. An
// installation's own PDF in the Tarvo folder comes first (as it always did);
// otherwise the HTML manual installed with the programs, opened at the section
// the entry is about.
namespace ManualUsuario {

// The manual's main page, or empty when it is not installed: beside an
// installed program (<prefijo>/lib/corvela/ -> <prefijo>/share/corvela/manual)
// or in a build tree (build/bin -> build/manual).
QString pagina(const QString &carpetaPrograma);

// What an entry opens: the Tarvo folder's `pdf` when it exists, else the
// manual's page at `seccion` (an anchor of the page, may be empty), as a URL;
// empty when there is neither.
QString destino(const QString &pdf, const QString &seccion, const QString &carpetaPrograma);

} // namespace ManualUsuario
