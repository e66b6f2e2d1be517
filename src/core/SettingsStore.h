#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <optional>

// Every value of the user's set.ini, named by what it keeps. The order is
// the order of the file: read at start-up and written at exit in this order.
enum class Setting {
    // [课程]: the lesson open at the last exit.
    CourseBook, CourseLesson, CourseTitle,
    // [课文浏览]: the sentence window.
    SentenceRepeatCount, SentenceRepeatInterval, SentenceEnglishShown, SentenceChineseShown,
    SentenceNewWordsMarked, SentenceAutoPlay, SentenceNewWordColor, SentencePosition,
    SentenceSpellingBox, SentenceEnglishFontSize, SentenceEnglishFontName, SentenceChineseFontSize,
    SentenceChineseFontName,
    // [听写练习]: the fill-in window.
    DictationRepeatCount, DictationRepeatInterval, DictationChineseShown, DictationHintLength,
    DictationHintMeaning, DictationHintPhonetics, DictationHintSound, DictationHintLetter,
    DictationHintWord, DictationHintSentence, DictationNewWordsOnly, DictationMode, DictationPosition,
    // [全文模式]: the full-text window.
    FullTextMode, FullTextRepeatCount, FullTextRepeatInterval, FullTextChineseShown, FullTextAutoPlay,
    FullTextNewWordsShown, FullTextNewWordColor, FullTextMaximised, FullTextEnglishFontSize,
    FullTextEnglishFontName, FullTextChineseFontSize, FullTextChineseFontName, FullTextSentenceNumbers,
    // [小窗口]: the mini bar.
    MiniBarRepeatCount, MiniBarRepeatInterval, MiniBarPosition, MiniBarChineseShown, MiniBarWordColor,
    MiniBarBackColor, MiniBarTranslucent, MiniBarEnglishFontSize, MiniBarChineseFontSize,
    MiniBarEnglishFontName, MiniBarChineseFontName,
    // [使用要点]: whether each tips page shows when its window opens.
    TipsAtStartPage1, TipsAtStartPage2, TipsAtStartPage3, TipsAtStartPage4, TipsAtStartPage5,
    TipsAtStartPage6, TipsAtStartPage7,
    // [英汉互译]: the translation window.
    TranslationMode,
    // [听写测试]: the dictation window.
    TestRepeatCount, TestRepeatInterval, TestChineseShown, TestPosition, TestScoreCurve,
    // [生词浏览]: the new-word window.
    NewWordRepeatCount, NewWordRepeatInterval, NewWordSentenceRepeatCount, NewWordSentenceRepeatInterval,
    NewWordPosition, NewWordMeaningDelayed, NewWordPlayMode, NewWordMarkColor,
    // [发音方式]: the sound.
    SoundEngine, SoundVoice, SoundSpeed, AutoNextLesson,
};

// Where a setting is kept in set.ini, the text a window substitutes when
// the file holds none (or one it cannot read), and the name of the holder
// that kept it in the earlier designs ("Label8(7)", "soption").
struct SettingKey {
    QString section;
    QString key;
    QString defaultText;
    QString holder;
};

// The user's settings: 78 values kept as the texts they are stored as, read
// from set.ini at start-up and written back in the same order at the orderly
// exit. A missing key reads "" and is written back as it was; the typed
// readers below give the default in its place.
class SettingsStore {
public:
    static constexpr int Count = 78;

    static const SettingKey &key(Setting s);
    // Every setting, in the order of the file.
    static const std::array<Setting, Count> &all();
    // The setting an earlier design's holder name kept ("Label8(7)",
    // "MainWindow.Label8(7)", "soption").
    static std::optional<Setting> byHolder(const QString &holder);
    // The "show at start" flag of a tips page (1 to 7).
    static std::optional<Setting> tipsAtStart(int page);

    QString value(Setting s) const { return m_values[std::size_t(s)]; }
    void setValue(Setting s, const QString &v) { m_values[std::size_t(s)] = v; }
    // The stored text itself, for steps that fill it in place (a font dialog).
    QString &ref(Setting s) { return m_values[std::size_t(s)]; }
    // The setting takes its default text.
    void reset(Setting s) { setValue(s, key(s).defaultText); }

    // The stored whole number, or the default's when the text is no number.
    int number(Setting s) const;
    // The stored truth value (True/False or a number), or the default's.
    bool truth(Setting s) const;
    // The stored colour, or the default's when the text is no number.
    QColor color(Setting s) const;
    // The stored font: a size that is no positive number and an empty name
    // keep those of the defaults.
    QFont font(Setting size, Setting name) const;

    // Reads all 78 keys from the file, in one pass over it (a missing file,
    // section or key reads "").
    void readAll(const QString &iniPath);
    // Writes all 78 keys in table order, in one atomic replace of the file;
    // false when it could not be written (the old file then stays as it was).
    bool writeAll(const QString &iniPath) const;

private:
    std::array<QString, Count> m_values;
};
