#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace platform {

// The largest file the readers here take (a larger one is not text this
// program could have written; reading it whole would only exhaust memory).
// No writer here writes more, so that nothing is saved that can't be read.
constexpr qint64 MaxTextFileBytes = qint64(256) * 1024 * 1024;

// The symbol fonts (\fcharset2) of a text read from RTF. The text holds a
// symbol font's bytes beyond ASCII as U+F080..U+F0FF and nothing of the
// font they were in; this keeps each one's font by name, so that a save
// writes Wingdings' bytes back in Wingdings, not in Symbol. The text reads
// the same with it or without it.
struct SymbolFonts {
    QList<QByteArray> names;  // each font's name as its font table spells it, in the order first used
    QString text;             // the text as read (shared with it, not copied)
    QList<qsizetype> at;      // where each U+F080..U+F0FF stands in it, in order
    QList<int> fonts;         // the font of each of them, in `names` (one read from no symbol font: Symbol)
};

// Reads a whole file as its plain text, as the rich-text control did: an RTF
// document yields its plain text (paragraph and line breaks as CR LF; the
// mark that ends the last paragraph is the end of the text, not a line
// break), any other file is taken as plain code-page-936 text, as it stands.
// A missing or unreadable file, one that is no regular file, or one over
// 256 MB, gives "". Never throws, whatever the bytes.
QString LoadTextFile(const QString &path);

// LoadTextFile for files that may also be written with today's editors:
// plain text in the form DetectTextEncoding finds (UTF-16 after its
// byte-order mark, UTF-8 as the two readings weigh, else code page 936),
// without the mark; RTF as LoadTextFile reads it.
QString LoadTextFileOrUtf8(const QString &path);

// The text LoadTextFileOrUtf8 reads from a file that holds `bytes`, and
// whether some of them were no character and stand as U+FFFD in it.
QString DecodeTextFile(const QByteArray &bytes, bool *replaced = nullptr);

// Like LoadTextFile, but tells a file that is there and can't be read (a
// folder, a pipe, one over 256 MB, no permission, a read error) from a
// missing one: false for it, with `text` empty. A missing file gives "" and
// true. For files whose loss a later save would make final.
// `replacedBytes`, when given, tells whether some bytes of the file were no
// character of the form it was read in and stand as U+FFFD in `text`: the
// text is then not all the file holds, and saving it over the file would
// lose those bytes for good.
bool TryLoadTextFile(const QString &path, QString *text, bool *replacedBytes = nullptr);
// The same for LoadTextFileOrUtf8.
// `symbolFonts`, when given, receives the symbol fonts of an RTF document
// (nothing for other files), for the SaveTextFile that writes the text back.
bool TryLoadTextFileOrUtf8(const QString &path, QString *text, bool *replacedBytes = nullptr,
                           SymbolFonts *symbolFonts = nullptr);

// Plain text of an RTF document held in memory. \'hh bytes are read in the
// code page of the current font or of \ansicpg (936 when none is named),
// those of a symbol font (\fcharset2) one byte a character (beyond ASCII as
// U+F080..U+F0FF), \uN with its \ucN fallback, and tables, pictures,
// fields' instructions and other destinations that aren't text are left out. A byte that is no
// character of its code page is U+FFFD, and `replaced`, when given, tells
// whether there was one; `symbolFonts`, when given, the fonts of its symbol
// characters.
QString RtfToPlainText(const QByteArray &rtf, bool *replaced = nullptr, SymbolFonts *symbolFonts = nullptr);

// RTF document (\ansi\ansicpg936) whose plain text is `text`: characters of
// code page 936 as \'hh bytes (the euro sign as its byte 80), U+F080..U+F0FF
// as the bytes of a symbol font, others as \uN. RtfToPlainText gives back
// `text` exactly, except that a lone CR or LF comes back as CR LF.
// The symbol font is Symbol, or with `symbolFonts` (as the text was read)
// each character's own: where the text still holds the characters read, in
// their order, each gets the font it was read in (among the same characters
// next in turn, the one read between the same neighbours); one the text
// gained since gets the font that character was read in elsewhere, else the
// font of the symbol character before it. Only fonts the text uses are
// named, in the order it first uses them, from \f1 on.
QByteArray PlainTextToRtf(const QString &text, const SymbolFonts *symbolFonts = nullptr);

// Writes `text` as an RTF document, atomically (see WriteFileAtomic). On
// failure the old file is untouched and false is returned; `tooLarge`, when
// given, tells whether the document was refused for its size; `symbolFonts`
// as PlainTextToRtf takes them.
bool SaveTextFile(const QString &path, const QString &text, bool *tooLarge = nullptr,
                  const SymbolFonts *symbolFonts = nullptr);

// The whole content of a regular file of at most `maxBytes` bytes. False,
// with nothing read, when the path is missing, is no regular file (a folder,
// a device or a pipe, which could block or never end), is larger, or can't be
// read. The size a file states is not trusted: no more than `maxBytes` and
// one byte are read, so a file that never ends (/proc/self/pagemap states 0)
// is refused as larger.
bool ReadWholeFile(const QString &path, QByteArray *bytes,
                   qint64 maxBytes = MaxTextFileBytes);

// The same file as ReadWholeFile takes, handed to `take` a piece at a time
// (a large file never stands in memory whole) until `take` returns false or
// the file ends. False when the file is refused, or can't be read to its
// end: the pieces handed over so far are then not the whole file.
bool ReadFileInPieces(const QString &path, const std::function<bool(QByteArrayView)> &take,
                      qint64 maxBytes = MaxTextFileBytes);

// Atomic write of raw bytes: one temporary file of ours beside the target
// (see IsSaveLeftoverName), flushed to disk and renamed over it, so the file
// is at every moment either the whole old or the whole new content. A
// symbolic link is followed and the old file's permissions are kept. False
// on failure, with the old file as it was and the temporary file removed.
// More than MaxTextFileBytes is never written: false, with nothing touched
// and `tooLarge` (when given) set.
bool WriteFileAtomic(const QString &path, const QByteArray &bytes, bool *tooLarge = nullptr);

// Copies the regular file `from` to `to` where nothing is yet, in the same
// way; false when `to` exists (it is never replaced), `from` can't be read
// or the copy can't be written.
bool CopyToNewFile(const QString &from, const QString &to);

// Whether a file name is one of our temporary files:
// "." target name ".judou-save." process id "." six letters or digits.
// `pid` receives the id of the process that made it.
bool IsSaveLeftoverName(const QString &fileName, qint64 *pid = nullptr);

// Removes from `folder` (not its subfolders) the temporary files that saves
// interrupted in earlier runs left there: ours, whose process has ended or
// that are older than an hour (a save takes seconds). Another running copy
// of the program keeps the file it is writing. Returns how many were removed.
int RemoveSaveLeftovers(const QString &folder);

} // namespace platform
