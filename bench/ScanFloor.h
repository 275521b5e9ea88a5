#pragma once
#ifdef __cplusplus
extern "C" {
#endif
/* Bytes read from the first 512 of every regular file of dir, -1 when it cannot be listed. */
long ScanFloor(const char* dir);
#ifdef __cplusplus
}
#endif
