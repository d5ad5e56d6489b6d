#include "FloatEnv.h"
