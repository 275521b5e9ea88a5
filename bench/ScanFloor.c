/* The floor of a directory scan: list the names, then open, read the first 512 bytes and
   close each regular file, as plain C does it, on one thread or a few. */
#define _GNU_SOURCE
#include "ScanFloor.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The calling thread gathers the names into one Batch, then runs the same ReadChunks loop as its
   helpers. Each worker claims chunks from the shared counter until none is left, and adds its own
   byte count to the total once, at its end. The workers use the directory's descriptor and the
   names, so both are released only after the joins. */
enum { kChunk = 32, kMaxThreads = 64 };

struct Batch {
  int dirFd;
  char** names;
  long count;
  long next; /* taken with __atomic_fetch_add */
  long total;
};

static void* ReadChunks(void* arg) {
  struct Batch* batch = arg;
  char block[512];
  long total = 0;
  for (;;) {
    /* With 70 names the claims start at 0, 32 and 64, the last ends at 70, and a claim of 96 stops
       its worker. Relaxed order is enough, as the names are complete before any helper starts. */
    long begin = __atomic_fetch_add(&batch->next, kChunk, __ATOMIC_RELAXED);
    if (begin >= batch->count) break;
    long end = begin + kChunk < batch->count ? begin + kChunk : batch->count;
    for (long i = begin; i < end; ++i) {
      int fd = openat(batch->dirFd, batch->names[i], O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ssize_t got = read(fd, block, sizeof block);
      if (got > 0) total += got;
      close(fd);
    }
  }
  __atomic_fetch_add(&batch->total, total, __ATOMIC_RELAXED);
  return NULL;
}

long ScanFloor(const char* dir, int threads) {
  DIR* d = opendir(dir);
  if (!d) return -1;
  struct Batch batch = {dirfd(d), NULL, 0, 0, 0};
  long capacity = 0;
  struct dirent* entry;
  while ((entry = readdir(d)) != NULL) {
    if (entry->d_name[0] == '.' || entry->d_type != DT_REG) continue;
    if (batch.count == capacity) {
      capacity = capacity ? 2 * capacity : 1024;
      batch.names = realloc(batch.names, (size_t)capacity * sizeof *batch.names);
    }
    /* A later readdir may overwrite the entry, so the name is copied. */
    batch.names[batch.count++] = strdup(entry->d_name);
  }
  if (threads < 1) threads = 1;
  if (threads > kMaxThreads) threads = kMaxThreads;
  pthread_t helpers[kMaxThreads];
  int started = 0;
  /* A failed create leaves started unchanged: its slot is reused and the remaining workers take
     its share. */
  for (int i = 1; i < threads; ++i) started += pthread_create(&helpers[started], NULL, ReadChunks, &batch) == 0;
  ReadChunks(&batch);
  for (int i = 0; i < started; ++i) pthread_join(helpers[i], NULL);
  for (long i = 0; i < batch.count; ++i) free(batch.names[i]);
  free(batch.names);
  closedir(d);
  return batch.total;
}

#ifdef SCAN_FLOOR_MAIN
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  long total = ScanFloor(argv[1], argc == 3 ? atoi(argv[2]) : 1);
  printf("%ld\n", total);
  return total < 0;
}
#endif
