#pragma once
#ifdef __cplusplus
extern "C" {
#endif
/* Bytes read from the first 512 of every regular file of dir, -1 when it cannot be listed.
   The names are listed first, then opened, read and closed on `threads` threads (1 or more),
   each taking the next 32 names in turn, as the program spreads its reads. */
long ScanFloor(const char* dir, int threads);
#ifdef __cplusplus
}
#endif
