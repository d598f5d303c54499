// Placeholder entry until the key loop lands.
int main() { return 0; }
