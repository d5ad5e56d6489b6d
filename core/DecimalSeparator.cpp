#include "DecimalSeparator.h"
