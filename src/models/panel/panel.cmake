# target_sources(qor_models PRIVATE ...) for the panel records
