#pragma once
// The fixtures' writer of message files and CABINET.DAT. It lives with the tools because the
// demo-cabinet generator writes its cabinet with it too.
#include "cabinetwriter/MessageFileWriter.h"
