#include "ReportNumber.h"
