// The program's entry: the application, its one window, the message loop.
#include "Application.h"
#include "MainForm.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
