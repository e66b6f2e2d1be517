#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// Reads a whole file as its plain text, as the rich-text control did: an RTF
// document yields its plain text (paragraph breaks as CR LF), any other file
// is taken as plain code-page-936 text. A missing or unreadable file gives "".
// Never throws, whatever the bytes.
QString LoadTextFile(const QString &path);

// Plain text of an RTF document held in memory.
QString RtfToPlainText(const QByteArray &rtf);

// RTF document (\ansi\ansicpg936) whose plain text is `text`.
QByteArray PlainTextToRtf(const QString &text);

// Writes `text` as an RTF document, atomically: a temporary file in the same
// folder, then a rename. On failure the old file is untouched and false is
// returned.
bool SaveTextFile(const QString &path, const QString &text);

// Atomic write of raw bytes (temporary file + rename); false on failure.
bool WriteFileAtomic(const QString &path, const QByteArray &bytes);

} // namespace platform
