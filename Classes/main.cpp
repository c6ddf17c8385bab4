// Entry point of the player process.
#include "Runtime/Player/PlayerStartup.h"

int main(int argc, const char** argv)
{
    if (!PlayerInitializeEngineFoundation(argc, argv))
        return 1;
    PlayerCleanupEngineFoundation();
    return 0;
}
