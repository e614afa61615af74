// Zelvane: real-time visuals engine. Program entry.
#include "app/app_shell.h"

int main(int argc, char** argv)
{
    return app_main(argc, argv);
}
