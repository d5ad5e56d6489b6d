#include "FindMinima.h"
