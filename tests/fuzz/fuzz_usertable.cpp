// The user table: "$" name "@" password "$" per user. Input: the table, \0,
// a name, \0, a password.
#include "Fuzz.h"
#include "core/UserStore.h"
#include "platform/TextCodec.h"

using namespace users;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::parts(fuzz::bytes(data, size), 3);
    const QString table = platform::Decode936(parts[0]);
    const QString name = platform::Decode936(parts[1]);
    const QString password = platform::Decode936(parts[2]);

    // Every listed user is found, and its password holds no "$" (only the
    // first, when the table does not start with its "$", can't be found).
    const QStringList listed = UserNames(table);
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const int pos = FindUser(table, listed[i]);
        if (pos == 0 && i == 0 && !table.startsWith(QLatin1Char('$')))
            continue;
        FUZZ_CHECK(pos > 0 && !StoredPassword(table, pos).contains(QLatin1Char('$')), listed[i]);
        FUZZ_CHECK(UserPosition(table, pos) >= 0, listed[i]);
    }

    // A new user that the sign-in accepts is the last of the list, found
    // with the password given, and every earlier user stays.
    if (NameProblem(name).isEmpty() && PasswordProblem(password).isEmpty() && FindUser(table, name) == 0) {
        FUZZ_CHECK(!name.trimmed().isEmpty() && !name.contains(QLatin1Char('@')) && !name.contains(QLatin1Char('$')),
                   name);
        const QString added = AppendUser(table, name, password);
        const QStringList names = UserNames(added);
        FUZZ_CHECK(!names.isEmpty() && names.last() == name, added);
        FUZZ_CHECK(names.mid(0, UserNames(table).size()) == UserNames(table), added);
        const int pos = FindUser(added, name);
        FUZZ_CHECK(pos > 0 && pos >= table.size() && StoredPassword(added, pos) == password, added);
    }
    return 0;
}
