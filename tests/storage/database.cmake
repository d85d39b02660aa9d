# qor_test(NAME database_test ...)
