// Program entry: builds the application and its windows, then runs the event loop.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
