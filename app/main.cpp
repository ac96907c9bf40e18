#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VuskShop"));
    QMessageBox::information(nullptr, QStringLiteral("VuskShop"), QStringLiteral("VuskShop"));
    return 0;
}
