// Keeps a pseudo console alive while a test attaches to it and types into
// it; the test ends this process when it is done.
#include <windows.h>

int main() { Sleep(INFINITE); }
