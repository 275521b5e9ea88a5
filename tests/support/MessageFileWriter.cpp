#include "support/MessageFileWriter.h"
