/*
 * Hands the game's window registrations to runGame, which runs everything.
 */
#include "GameWindows.h"
#include "app/Startup.h"

int main(int argc, char* argv[]) {
    return runGame(argc, argv, registerWindows);
}
