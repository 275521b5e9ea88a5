/* The floor of a directory scan: list the names, then open, read the first 512 bytes and
   close each regular file, as plain C does it. */
#define _GNU_SOURCE
#include "ScanFloor.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

long ScanFloor(const char* dir) {
  DIR* d = opendir(dir);
  if (!d) return -1;
  long total = 0;
  char path[4096];
  char block[512];
  struct dirent* entry;
  while ((entry = readdir(d)) != NULL) {
    if (entry->d_name[0] == '.' || entry->d_type != DT_REG) continue;
    snprintf(path, sizeof path, "%s/%s", dir, entry->d_name);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ssize_t got = read(fd, block, sizeof block);
    if (got > 0) total += got;
    close(fd);
  }
  closedir(d);
  return total;
}

#ifdef SCAN_FLOOR_MAIN
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  long total = ScanFloor(argv[1]);
  printf("%ld\n", total);
  return total < 0;
}
#endif
