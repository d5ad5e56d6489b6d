#include "Objective.h"
