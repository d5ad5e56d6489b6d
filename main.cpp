// goldmin: the local minima of f(x) = e^x/x^3 - 30 cos x.
#include <QApplication>

#include "Application.h"
#include "Disposal.h"
#include "FloatEnv.h"
#include "StartOptions.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    KeepLargeBlocksMapped();
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/goldmin.ico")));
    LoadQtTranslations();
    // Set after Qt has started, since libraries loaded on the way may change this thread's control
    // words.
    SetFloatingPointEnvironment();
    ReadDecimalSeparator();
    // Declared after the application so that it is destroyed first: widgets must not outlive
    // QApplication.
    TForm1 form;
    if (!ReadStartOptions(QApplication::arguments()).check)
        form.withdrawCheck();
    form.show();
    return application.exec();
}
