#pragma once
#include <QByteArray>
#include <QFont>
#include <QProcessEnvironment>
#include <QString>

class QUrl;

// How the program fits into a Linux desktop that lacks the Windows faces and
// speaks English by default.
namespace platform {

// Loads Qt's own Chinese translations (the standard buttons of the colour
// and font dialogs and the edit menus of text boxes), and maps the stored
// face names to installed faces (MapStoredFontNames). Called once at start,
// after the application object exists. False when the translations are not
// installed; the dialogs then stay in English and nothing else changes.
bool SetUpChineseDesktop();

// The faces named in settings, lessons and windows are Windows faces. Each
// maps to an installed face of the same metrics: "Times New Roman" and
// "Arial" to Liberation Serif and Sans, "新宋体" and "宋体" to the Song
// (serif) face of the CJK fonts, "pron" (the phonetic face) to DejaVu Sans,
// which has the phonetic symbols. The stored names stay as they are.
void MapStoredFontNames();

// The installed face `font` is drawn in.
QString DrawnFamily(const QFont &font);

// The font dialog lists installed faces only: it opens on the face drawn,
// in its style, and when the learner keeps that face (changing only the size, say) the
// stored name stays.
QFont FontForDialog(const QFont &stored);
QFont ChosenFont(const QFont &chosen, const QFont &stored);

// Sets an environment variable that only this program's own libraries are
// to read (libpulse's client configuration). Call it before any thread that
// reads the environment starts. Programs the program starts get the value it
// was started with (StartingEnvironment).
void SetOwnEnvironmentVariable(const char *name, const QByteArray &value);

// The environment the program was started with, for the programs it starts.
QProcessEnvironment StartingEnvironment();

// Opens a web address or a local file with the desktop's program for it
// (xdg-open, or where there is none the program Qt's own opener would
// choose), in the environment the program was started with. False when
// there is none or it can't be started.
bool OpenOnDesktop(const QUrl &url);

} // namespace platform
