#include "platform/screen.h"

int32_t appActive = 1;

void resetScreen()
{
    appActive = 1;
}
