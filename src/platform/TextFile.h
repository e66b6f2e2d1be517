#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// Reads a whole file as its plain text, as the rich-text control did: an RTF
// document yields its plain text (paragraph and line breaks as CR LF; the
// mark that ends the last paragraph is the end of the text, not a line
// break), any other file is taken as plain code-page-936 text, as it stands.
// A missing or unreadable file, one that is no regular file, or one over
// 256 MB, gives "". Never throws, whatever the bytes.
QString LoadTextFile(const QString &path);

// Like LoadTextFile, but tells a file that is there and can't be read (a
// folder, a pipe, one over 256 MB, no permission, a read error) from a
// missing one: false for it, with `text` empty. A missing file gives "" and
// true. For files whose loss a later save would make final.
bool TryLoadTextFile(const QString &path, QString *text);

// Plain text of an RTF document held in memory. \'hh bytes are read in the
// code page of the current font or of \ansicpg (936 when none is named),
// \uN with its \ucN fallback, and tables, pictures, fields' instructions and
// other destinations that aren't text are left out.
QString RtfToPlainText(const QByteArray &rtf);

// RTF document (\ansi\ansicpg936) whose plain text is `text`: characters of
// code page 936 as \'hh bytes, others as \uN. RtfToPlainText gives back
// `text` exactly, except that a lone CR or LF comes back as CR LF.
QByteArray PlainTextToRtf(const QString &text);

// Writes `text` as an RTF document, atomically: a temporary file in the same
// folder, then a rename. On failure the old file is untouched and false is
// returned.
bool SaveTextFile(const QString &path, const QString &text);

// The whole content of a regular file of at most `maxBytes` bytes. False,
// with nothing read, when the path is missing, is no regular file (a folder,
// a device or a pipe, which could block or never end), is larger, or can't be
// read.
bool ReadWholeFile(const QString &path, QByteArray *bytes,
                   qint64 maxBytes = qint64(256) * 1024 * 1024);

// Atomic write of raw bytes (temporary file + rename); false on failure.
bool WriteFileAtomic(const QString &path, const QByteArray &bytes);

} // namespace platform
