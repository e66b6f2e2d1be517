#pragma once
#include <QString>

// The links of the look-up popup: the headword and the phrase lead to an
// online dictionary, the phonetic to the phonetic chart, the word-form note
// to the help page on word forms.
namespace lookup {

// The online dictionary's page address; a word or phrase follows it
// directly as the last part of the address.
inline constexpr char16_t OnlineDictionaryAddress[] = u"https://zh.wiktionary.org/wiki/";

// The page address for a caption: the address followed by the caption,
// percent-encoded (a blank becomes %20), as it stands otherwise: no
// trimming, no change of case. An empty caption gives the address alone.
QString OnlineDictionaryUrl(const QString &caption);

// Opens the online dictionary page for the caption in the web browser.
// Nothing is reported when no browser takes it.
void OpenOnlineDictionary(const QString &caption);

// Opens the help page on word forms, "\word.htm" of the program folder.
void OpenWordHelp();

// Shows the phonetic chart, or brings it forward when it is open.
void ShowPhoneticChart();

} // namespace lookup
