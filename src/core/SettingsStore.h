#pragma once
#include <QString>
#include <array>

// One key of the user's set.ini and the name of the holder that keeps its
// value while the program runs ("Label8(7)", "soption").
struct SettingKey {
    QString section;
    QString key;
    QString holder;     // "Label8(7)" or "soption"
    QString array;      // "Label8" or "soption"
    int index = -1;     // 7, or -1 for a single holder
};

// The user's settings: 78 string values, read from set.ini at start-up in
// table order and written back in the same order at the orderly exit. Values
// are never interpreted here; each window parses its own.
class SettingsStore {
public:
    static constexpr int Count = 78;

    // The fixed table, in read/write order.
    static const SettingKey &key(int n);
    // Table row of a holder name: "Label8(7)", "Form6.Label8(7)", "soption";
    // -1 when no holder has that name.
    static int indexOf(const QString &holder);
    static int indexOf(const QString &array, int index);

    QString value(int n) const;
    void setValue(int n, const QString &v);
    QString value(const QString &holder) const;
    bool setValue(const QString &holder, const QString &v); // false: unknown holder

    // Holder access as the windows name them: store.Label8(7) = "1".
    // An index outside the array gives a scratch string that is never stored.
    QString &Label7(int i) { return ref(QStringLiteral("Label7"), i); }
    QString &Label8(int i) { return ref(QStringLiteral("Label8"), i); }
    QString &Label9(int i) { return ref(QStringLiteral("Label9"), i); }
    QString &Label10(int i) { return ref(QStringLiteral("Label10"), i); }
    QString &Label11(int i) { return ref(QStringLiteral("Label11"), i); }
    QString &Label12(int i) { return ref(QStringLiteral("Label12"), i); }
    QString &Label14(int i) { return ref(QStringLiteral("Label14"), i); }
    QString &Label18(int i) { return ref(QStringLiteral("Label18"), i); }
    QString &pu() { return m_values[60]; }
    QString &soption() { return m_values[74]; }
    QString &ppr() { return m_values[75]; }
    QString &wpl() { return m_values[76]; }
    QString &ctl() { return m_values[77]; }

    // Reads all 78 keys from the file (a missing file, section or key reads "").
    void readAll(const QString &iniPath);
    // Writes all 78 keys in table order, in one atomic replace of the file;
    // false when it could not be written (the old file then stays as it was).
    bool writeAll(const QString &iniPath) const;

private:
    QString &ref(const QString &array, int i);
    std::array<QString, Count> m_values;
    QString m_scratch;
};
