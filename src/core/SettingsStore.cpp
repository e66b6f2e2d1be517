/*
 * Ties each setting to a section and key of the ini file, a default text and a holder name, and
 * carries the values between the store and that file as text. The fixed rows are turned once into
 * a lookup table, from which key(), all() and byHolder() answer. readAll and writeAll walk that
 * table in row order. number(), truth(), color() and font() interpret the held text at each call
 * and turn to the row's default when the text is of no use, so a default is applied on reading a
 * value and not when the file is loaded.
 */
#include "core/SettingsStore.h"
#include "core/StoredValues.h"
#include "platform/Profile.h"
#include "platform/VbText.h"
#include <QHash>
#include <QtGlobal>

namespace {

// A holder is written without spaces and without the "Form6." prefix, because byHolder() strips
// both from the name it is asked for; a row that had them would never be found. It is decoded as
// Latin-1, the other texts as UTF-8.
struct Row { Setting setting; const char *section; const char *key; const char *defaultText; const char *holder; };

// Read at start-up and written at exit in exactly this order. A default is
// the text a window takes where the file holds nothing it can read.
const Row kRows[SettingsStore::Count] = {
    {Setting::CourseBook, "课程", "书本", "", "Label7(0)"},
    {Setting::CourseLesson, "课程", "课文", "", "Label7(1)"},
    {Setting::CourseTitle, "课程", "名称", "", "Label7(2)"},
    {Setting::SentenceRepeatCount, "课文浏览", "朗读次数", "", "Label8(0)"},
    {Setting::SentenceRepeatInterval, "课文浏览", "间隔时间", "", "Label8(1)"},
    {Setting::SentenceEnglishShown, "课文浏览", "英文", "", "Label8(2)"},
    {Setting::SentenceChineseShown, "课文浏览", "中文", "", "Label8(3)"},
    {Setting::SentenceNewWordsMarked, "课文浏览", "注释", "", "Label8(4)"},
    {Setting::SentenceAutoPlay, "课文浏览", "自动播放", "", "Label8(5)"},
    {Setting::SentenceNewWordColor, "课文浏览", "关键词颜色", "", "Label8(6)"},
    {Setting::SentencePosition, "课文浏览", "句子", "1", "Label8(7)"},
    {Setting::SentenceSpellingBox, "课文浏览", "拼写框", "", "Label8(8)"},
    {Setting::SentenceEnglishFontSize, "课文浏览", "英文字号", "18", "Label8(9)"},
    {Setting::SentenceEnglishFontName, "课文浏览", "英文字体", "Arial", "Label8(10)"},
    {Setting::SentenceChineseFontSize, "课文浏览", "中文字号", "10.5", "Label8(11)"},
    {Setting::SentenceChineseFontName, "课文浏览", "中文字体", "新宋体", "Label8(12)"},
    {Setting::DictationRepeatCount, "听写练习", "朗读次数", "", "Label9(0)"},
    {Setting::DictationRepeatInterval, "听写练习", "间隔时间", "", "Label9(1)"},
    {Setting::DictationChineseShown, "听写练习", "显示中文", "", "Label9(2)"},
    {Setting::DictationHintLength, "听写练习", "词长", "False", "Label9(3)"},
    {Setting::DictationHintMeaning, "听写练习", "解释", "False", "Label9(4)"},
    {Setting::DictationHintPhonetics, "听写练习", "音标", "False", "Label9(5)"},
    {Setting::DictationHintSound, "听写练习", "读音", "False", "Label9(6)"},
    {Setting::DictationHintLetter, "听写练习", "字母", "False", "Label9(7)"},
    {Setting::DictationHintWord, "听写练习", "单词", "False", "Label9(8)"},
    {Setting::DictationHintSentence, "听写练习", "整句", "False", "Label9(9)"},
    {Setting::DictationNewWordsOnly, "听写练习", "只听写关键词", "0", "Label9(10)"},
    {Setting::DictationMode, "听写练习", "听写模式", "", "Label9(11)"},
    {Setting::DictationPosition, "听写练习", "句子", "1", "Label9(12)"},
    {Setting::FullTextMode, "全文模式", "学习模式", "", "Label10(0)"},
    {Setting::FullTextRepeatCount, "全文模式", "朗读次数", "", "Label10(1)"},
    {Setting::FullTextRepeatInterval, "全文模式", "间隔时间", "", "Label10(2)"},
    {Setting::FullTextChineseShown, "全文模式", "中文", "", "Label10(3)"},
    {Setting::FullTextAutoPlay, "全文模式", "自动播放", "", "Label10(4)"},
    {Setting::FullTextNewWordsShown, "全文模式", "显示生词", "", "Label10(5)"},
    {Setting::FullTextNewWordColor, "全文模式", "生词颜色", "", "Label10(6)"},
    {Setting::FullTextMaximised, "全文模式", "窗口最大化", "", "Label10(7)"},
    {Setting::FullTextEnglishFontSize, "全文模式", "英文字号", "14.25", "Label10(8)"},
    {Setting::FullTextEnglishFontName, "全文模式", "英文字体", "Times New Roman", "Label10(9)"},
    {Setting::FullTextChineseFontSize, "全文模式", "中文字号", "10.5", "Label10(10)"},
    {Setting::FullTextChineseFontName, "全文模式", "中文字体", "新宋体", "Label10(11)"},
    {Setting::FullTextSentenceNumbers, "全文模式", "显示句子序号", "", "Label10(12)"},
    {Setting::MiniBarRepeatCount, "小窗口", "朗读次数", "", "Label11(0)"},
    {Setting::MiniBarRepeatInterval, "小窗口", "间隔时间", "", "Label11(1)"},
    {Setting::MiniBarPosition, "小窗口", "句子", "1", "Label11(2)"},
    {Setting::MiniBarChineseShown, "小窗口", "显示中文", "1", "Label11(3)"},
    {Setting::MiniBarWordColor, "小窗口", "字体颜色", "16777215", "Label11(4)"},
    {Setting::MiniBarBackColor, "小窗口", "背景颜色", "12615808", "Label11(5)"},
    {Setting::MiniBarTranslucent, "小窗口", "半透明", "0", "Label11(6)"},
    {Setting::MiniBarEnglishFontSize, "小窗口", "英文字体", "14.25", "Label11(7)"},
    {Setting::MiniBarChineseFontSize, "小窗口", "中文字体", "10.5", "Label11(8)"},
    {Setting::MiniBarEnglishFontName, "小窗口", "英文名称", "Times New Roman", "Label11(9)"},
    {Setting::MiniBarChineseFontName, "小窗口", "中文名称", "新宋体", "Label11(10)"},
    {Setting::TipsAtStartPage1, "使用要点", "要点1", "", "Label12(0)"},
    {Setting::TipsAtStartPage2, "使用要点", "要点2", "", "Label12(1)"},
    {Setting::TipsAtStartPage3, "使用要点", "要点3", "", "Label12(2)"},
    {Setting::TipsAtStartPage4, "使用要点", "要点4", "", "Label12(3)"},
    {Setting::TipsAtStartPage5, "使用要点", "要点5", "", "Label12(4)"},
    {Setting::TipsAtStartPage6, "使用要点", "要点6", "", "Label12(5)"},
    {Setting::TipsAtStartPage7, "使用要点", "要点7", "", "Label12(6)"},
    {Setting::TranslationMode, "英汉互译", "学习方式", "", "pu"},
    {Setting::TestRepeatCount, "听写测试", "朗读次数", "", "Label14(0)"},
    {Setting::TestRepeatInterval, "听写测试", "间隔时间", "", "Label14(1)"},
    {Setting::TestChineseShown, "听写测试", "显示中文", "", "Label14(2)"},
    {Setting::TestPosition, "听写测试", "句子", "1", "Label14(3)"},
    {Setting::TestScoreCurve, "听写测试", "进步曲线", "", "Label14(4)"},
    {Setting::NewWordRepeatCount, "生词浏览", "单词朗读次数", "", "Label18(0)"},
    {Setting::NewWordRepeatInterval, "生词浏览", "单词间隔时间", "", "Label18(1)"},
    {Setting::NewWordSentenceRepeatCount, "生词浏览", "句子朗读次数", "", "Label18(2)"},
    {Setting::NewWordSentenceRepeatInterval, "生词浏览", "句子间隔时间", "", "Label18(3)"},
    {Setting::NewWordPosition, "生词浏览", "单词位置", "1", "Label18(4)"},
    {Setting::NewWordMeaningDelayed, "生词浏览", "词义缓出", "0", "Label18(5)"},
    {Setting::NewWordPlayMode, "生词浏览", "播放模式", "0", "Label18(6)"},
    {Setting::NewWordMarkColor, "生词浏览", "单词标注色", "", "Label18(7)"},
    {Setting::SoundEngine, "发音方式", "播放器", "1", "soption"},
    {Setting::SoundVoice, "发音方式", "语音", "1", "ppr"},
    {Setting::SoundSpeed, "发音方式", "速度", "1", "wpl"},
    {Setting::AutoNextLesson, "发音方式", "自动跳转下一课", "1", "ctl"},
};

// The rows in the forms the lookups need: keys is filled by row position but read by enum value,
// so both orders must agree. The assertion checks this only in builds that have assertions on;
// elsewhere a row out of step would give a setting another one's section and key.
struct Table {
    std::array<SettingKey, SettingsStore::Count> keys;
    std::array<Setting, SettingsStore::Count> order;
    QHash<QString, Setting> byHolder;
    Table()
    {
        for (int n = 0; n < SettingsStore::Count; ++n) {
            // The enum lists the settings in the order of the rows.
            Q_ASSERT(int(kRows[n].setting) == n);
            SettingKey &k = keys[n];
            k.section = QString::fromUtf8(kRows[n].section);
            k.key = QString::fromUtf8(kRows[n].key);
            k.defaultText = QString::fromUtf8(kRows[n].defaultText);
            k.holder = QString::fromLatin1(kRows[n].holder);
            order[n] = kRows[n].setting;
            // Holders have to differ from row to row: inserting one a second time replaces the
            // earlier setting.
            byHolder.insert(k.holder, kRows[n].setting);
        }
    }
};

const Table &table()
{
    // Built on the first call and kept until the program exits, so the references that key() and
    // all() hand out stay valid between calls.
    static const Table t;
    return t;
}

} // namespace

// The enum value is the index and is not range checked, so pass only a setting that has a row.
const SettingKey &SettingsStore::key(Setting s)
{
    return table().keys[std::size_t(s)];
}

const std::array<Setting, SettingsStore::Count> &SettingsStore::all()
{
    return table().order;
}

// Finds a setting by its holder name, with letter case significant. Spaces go first, so that the
// prefix is recognised even after a leading space: " Form6.Label8 (7)" becomes "Form6.Label8(7)",
// then "Label8(7)", which gives SentencePosition. An unknown name gives no value.
std::optional<Setting> SettingsStore::byHolder(const QString &holder)
{
    QString h = holder;
    h.remove(QLatin1Char(' '));
    if (h.startsWith(QLatin1String("Form6."))) h.remove(0, 6);
    const auto it = table().byHolder.constFind(h);
    if (it == table().byHolder.constEnd()) return std::nullopt;
    return *it;
}

// Pages count from 1, and the seven page settings must stay next to each other in the enum: page 3
// is TipsAtStartPage1 + 3 - 1, which is TipsAtStartPage3. A page outside 1 to 7 gives no value.
std::optional<Setting> SettingsStore::tipsAtStart(int page)
{
    if (page < 1 || page > 7) return std::nullopt;
    return Setting(int(Setting::TipsAtStartPage1) + page - 1);
}

// Tries the held text, then the row's default, then settles for 0. For MiniBarPosition, text that
// gives no whole number leads to the default "1". The held text itself is left as it is.
int SettingsStore::number(Setting s) const
{
    if (const std::optional<int> v = core::WholeNumber(value(s))) return *v;
    return core::WholeNumber(key(s).defaultText).value_or(0);
}

// Works in the same three steps as number(), ending with false when the default gives no truth
// value either.
bool SettingsStore::truth(Setting s) const
{
    if (const std::optional<bool> v = core::TruthValue(value(s))) return *v;
    return core::TruthValue(key(s).defaultText).value_or(false);
}

// Here the choice rests on whether the held text is numeric, not on the outcome of the conversion:
// a number unfit for a colour still goes to StoredColor and does not bring in the default.
QColor SettingsStore::color(Setting s) const
{
    const QString stored = value(s);
    return core::StoredColor(vb::IsNumeric(stored) ? stored : key(s).defaultText);
}

// The size setting comes first, then the name; both have the same type, so the compiler won't
// notice a swap. The defaults are made into a font first, which then backs up the held texts: for
// the full text's English font that is "14.25" with "Times New Roman".
QFont SettingsStore::font(Setting size, Setting name) const
{
    const QFont fallback = core::StoredFont(key(size).defaultText, key(name).defaultText, QFont());
    return core::StoredFont(value(size), value(name), fallback);
}

void SettingsStore::readAll(const QString &iniPath)
{
    // One pass over the file for all 78: a file grown large (long values,
    // keys of no use) is read once, not once per key.
    QList<platform::ProfileKey> keys;
    keys.reserve(Count);
    for (const Setting s : all()) keys.append({key(s).section, key(s).key});
    const QStringList values = platform::GetProfileStrings(keys, iniPath);
    // The values are matched by position alone, so the list needs one entry for each key, in the
    // order asked, including keys the file lacks. SentenceRepeatCount, the fourth row, takes
    // values[3].
    for (const Setting s : all()) setValue(s, values[qsizetype(s)]);
}

// Writes the texts as value() gives them, without passing them through the typed readers, so a
// text those can't interpret is not exchanged for its default here. The result is that of the file
// write, and telling the learner about a failure is left to the caller.
bool SettingsStore::writeAll(const QString &iniPath) const
{
    // All 78 keys in one replace of the file: it is never left with only
    // some of them, whenever the program is stopped.
    QList<platform::ProfileEntry> entries;
    entries.reserve(Count);
    for (const Setting s : all()) {
        const SettingKey &k = key(s);
        entries.append({k.section, k.key, value(s)});
    }
    return platform::WriteProfileStrings(entries, iniPath);
}
