#include "UI/Base/VltApplication.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    TVltApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Varvelith"));
    window.show();
    return app.exec();
}
