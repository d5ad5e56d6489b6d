#include "StrToFloat.h"
