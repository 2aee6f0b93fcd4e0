/*
 * Passes the shell's integer parsing on to the platform layer's StrToIntDef.
 */
#include "app/HostServices.h"

#include "platform/StrToInt.h"

int StrToIntDefault(const std::u16string& text, int def) { return zelvo::StrToIntDef(text, def); }
