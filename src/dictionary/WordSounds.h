#pragma once
#include <QString>
#include <QStringList>

namespace dictionary {

// The key every caller of the keyed naming rule starts from.
constexpr int WordSoundKey = 58203;

// True when `word` can name a file inside a sound folder: not empty, no "/",
// "\", NUL, and neither "." nor ".." as its folder letter or name.
bool IsSafeSoundName(const QString &word);

// Plain rule: program folder + "\words\" + first character + "\" + word +
// ".wav" as a real path. Empty for a word that would leave its folder
// (IsSafeSoundName false): the caller then plays nothing.
QString GetWordSoundPath(const QString &word);

// Keyed rule: each character shifted by its position class under the key.
// `key` receives the shift d computed from the key's digits.
QString MakeWordFileName(const QString &word, int &key);

// MakeWordFileName(word, 58203) with every "|" changed to "@", as the word
// data tools name their files.
QString KeyedWordFileName(const QString &word);

// program folder + folder ("\words\" or "\wordsd\") + first character of
// `word` + "\" + keyed name + ext (".wav", ".mp3"); empty when the word is not
// a word token or the keyed name would leave its folder.
QString KeyedWordSoundPath(const QString &folder, const QString &word, const QString &ext);

// A word token: a non-empty run of ASCII letters.
bool IsWordToken(const QString &token);

// For every word token among `tokens` (the captions of the sentence's labels
// in order), copies its keyed-name ".wav" from "\wordsd\<f>\" to
// "\words\<f>\" when the latter lacks it. Never overwrites, never creates a
// folder; other tokens and unsafe names are skipped. Returns the paths
// written.
QStringList CopyWordSounds(const QStringList &tokens);

} // namespace dictionary
