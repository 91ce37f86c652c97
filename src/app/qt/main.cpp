// The program's entry: the application, its one window, the message loop.
// "morvane FOLDER" works in FOLDER.
#include <stdexcept>

#include "Application.h"
#include "MainForm.h"
#include "StartFolder.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    if (const auto error = EnterStartFolder(argc, argv)) {
        TApplication::ShowException(std::runtime_error(*error), nullptr);
        return 1;
    }
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
