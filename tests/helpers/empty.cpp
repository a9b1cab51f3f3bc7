// Keeps the helpers library non-empty.
