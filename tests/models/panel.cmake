# qor_test(NAME panel_records_test ...)
