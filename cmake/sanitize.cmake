# Sanitizer build: configure with -DSANITIZE=ON (placeholder, filled in by the sanitizer work).
option(SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
