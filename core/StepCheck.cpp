#include "StepCheck.h"
