#include "TabulateFunction.h"
