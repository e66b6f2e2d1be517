#include "app/Form4.h"
#include "platform/Forms.h"
#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName("judou");
    app.setApplicationDisplayName(QStringLiteral("句读"));
    Forms::get<Form4>();
    return app.exec();
}
