#include "editors/UsrPal.h"
