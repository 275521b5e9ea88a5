// Writes the demo cabinet (filled in by the message-file work).
int main() { return 0; }
