#include "core/SettingsStore.h"
#include "platform/Profile.h"
#include <QHash>
#include <QtGlobal>

namespace {

struct Row { const char *section; const char *key; const char *holder; };

// Read at start-up and written at exit in exactly this order.
const Row kRows[SettingsStore::Count] = {
    {"课程", "书本", "Label7(0)"},
    {"课程", "课文", "Label7(1)"},
    {"课程", "名称", "Label7(2)"},
    {"课文浏览", "朗读次数", "Label8(0)"},
    {"课文浏览", "间隔时间", "Label8(1)"},
    {"课文浏览", "英文", "Label8(2)"},
    {"课文浏览", "中文", "Label8(3)"},
    {"课文浏览", "注释", "Label8(4)"},
    {"课文浏览", "自动播放", "Label8(5)"},
    {"课文浏览", "关键词颜色", "Label8(6)"},
    {"课文浏览", "句子", "Label8(7)"},
    {"课文浏览", "拼写框", "Label8(8)"},
    {"课文浏览", "英文字号", "Label8(9)"},
    {"课文浏览", "英文字体", "Label8(10)"},
    {"课文浏览", "中文字号", "Label8(11)"},
    {"课文浏览", "中文字体", "Label8(12)"},
    {"听写练习", "朗读次数", "Label9(0)"},
    {"听写练习", "间隔时间", "Label9(1)"},
    {"听写练习", "显示中文", "Label9(2)"},
    {"听写练习", "词长", "Label9(3)"},
    {"听写练习", "解释", "Label9(4)"},
    {"听写练习", "音标", "Label9(5)"},
    {"听写练习", "读音", "Label9(6)"},
    {"听写练习", "字母", "Label9(7)"},
    {"听写练习", "单词", "Label9(8)"},
    {"听写练习", "整句", "Label9(9)"},
    {"听写练习", "只听写关键词", "Label9(10)"},
    {"听写练习", "听写模式", "Label9(11)"},
    {"听写练习", "句子", "Label9(12)"},
    {"全文模式", "学习模式", "Label10(0)"},
    {"全文模式", "朗读次数", "Label10(1)"},
    {"全文模式", "间隔时间", "Label10(2)"},
    {"全文模式", "中文", "Label10(3)"},
    {"全文模式", "自动播放", "Label10(4)"},
    {"全文模式", "显示生词", "Label10(5)"},
    {"全文模式", "生词颜色", "Label10(6)"},
    {"全文模式", "窗口最大化", "Label10(7)"},
    {"全文模式", "英文字号", "Label10(8)"},
    {"全文模式", "英文字体", "Label10(9)"},
    {"全文模式", "中文字号", "Label10(10)"},
    {"全文模式", "中文字体", "Label10(11)"},
    {"全文模式", "显示句子序号", "Label10(12)"},
    {"小窗口", "朗读次数", "Label11(0)"},
    {"小窗口", "间隔时间", "Label11(1)"},
    {"小窗口", "句子", "Label11(2)"},
    {"小窗口", "显示中文", "Label11(3)"},
    {"小窗口", "字体颜色", "Label11(4)"},
    {"小窗口", "背景颜色", "Label11(5)"},
    {"小窗口", "半透明", "Label11(6)"},
    {"小窗口", "英文字体", "Label11(7)"},
    {"小窗口", "中文字体", "Label11(8)"},
    {"小窗口", "英文名称", "Label11(9)"},
    {"小窗口", "中文名称", "Label11(10)"},
    {"使用要点", "要点1", "Label12(0)"},
    {"使用要点", "要点2", "Label12(1)"},
    {"使用要点", "要点3", "Label12(2)"},
    {"使用要点", "要点4", "Label12(3)"},
    {"使用要点", "要点5", "Label12(4)"},
    {"使用要点", "要点6", "Label12(5)"},
    {"使用要点", "要点7", "Label12(6)"},
    {"英汉互译", "学习方式", "pu"},
    {"听写测试", "朗读次数", "Label14(0)"},
    {"听写测试", "间隔时间", "Label14(1)"},
    {"听写测试", "显示中文", "Label14(2)"},
    {"听写测试", "句子", "Label14(3)"},
    {"听写测试", "进步曲线", "Label14(4)"},
    {"生词浏览", "单词朗读次数", "Label18(0)"},
    {"生词浏览", "单词间隔时间", "Label18(1)"},
    {"生词浏览", "句子朗读次数", "Label18(2)"},
    {"生词浏览", "句子间隔时间", "Label18(3)"},
    {"生词浏览", "单词位置", "Label18(4)"},
    {"生词浏览", "词义缓出", "Label18(5)"},
    {"生词浏览", "播放模式", "Label18(6)"},
    {"生词浏览", "单词标注色", "Label18(7)"},
    {"发音方式", "播放器", "soption"},
    {"发音方式", "语音", "ppr"},
    {"发音方式", "速度", "wpl"},
    {"发音方式", "自动跳转下一课", "ctl"},
};

struct Table {
    std::array<SettingKey, SettingsStore::Count> keys;
    QHash<QString, int> byHolder;
    Table()
    {
        for (int n = 0; n < SettingsStore::Count; ++n) {
            SettingKey &k = keys[n];
            k.section = QString::fromUtf8(kRows[n].section);
            k.key = QString::fromUtf8(kRows[n].key);
            k.holder = QString::fromLatin1(kRows[n].holder);
            const int paren = k.holder.indexOf(QLatin1Char('('));
            if (paren < 0) {
                k.array = k.holder;
            } else {
                k.array = k.holder.left(paren);
                k.index = k.holder.mid(paren + 1, k.holder.size() - paren - 2).toInt();
            }
            byHolder.insert(k.holder, n);
        }
    }
};

const Table &table()
{
    static const Table t;
    return t;
}

QString normalise(QString holder)
{
    holder.remove(QLatin1Char(' '));
    if (holder.startsWith(QLatin1String("Form6."))) holder.remove(0, 6);
    return holder;
}

} // namespace

const SettingKey &SettingsStore::key(int n)
{
    Q_ASSERT(n >= 0 && n < Count);
    return table().keys[n];
}

int SettingsStore::indexOf(const QString &holder)
{
    return table().byHolder.value(normalise(holder), -1);
}

int SettingsStore::indexOf(const QString &array, int index)
{
    return indexOf(index < 0 ? array : array + QLatin1Char('(') + QString::number(index) + QLatin1Char(')'));
}

QString SettingsStore::value(int n) const
{
    return n >= 0 && n < Count ? m_values[n] : QString();
}

void SettingsStore::setValue(int n, const QString &v)
{
    if (n >= 0 && n < Count) m_values[n] = v;
}

QString SettingsStore::value(const QString &holder) const
{
    return value(indexOf(holder));
}

bool SettingsStore::setValue(const QString &holder, const QString &v)
{
    const int n = indexOf(holder);
    if (n < 0) return false;
    m_values[n] = v;
    return true;
}

QString &SettingsStore::ref(const QString &array, int i)
{
    const int n = indexOf(array, i);
    if (n >= 0) return m_values[n];
    qWarning("SettingsStore: no holder %s(%d)", qPrintable(array), i);
    m_scratch.clear();
    return m_scratch;
}

void SettingsStore::readAll(const QString &iniPath)
{
    for (int n = 0; n < Count; ++n) {
        const SettingKey &k = key(n);
        m_values[n] = platform::GetProfileString(k.section, k.key, iniPath);
    }
}

bool SettingsStore::writeAll(const QString &iniPath) const
{
    // All 78 keys in one replace of the file: it is never left with only
    // some of them, whenever the program is stopped.
    QList<platform::ProfileEntry> entries;
    entries.reserve(Count);
    for (int n = 0; n < Count; ++n) {
        const SettingKey &k = key(n);
        entries.append({k.section, k.key, m_values[n]});
    }
    return platform::WriteProfileStrings(entries, iniPath);
}
