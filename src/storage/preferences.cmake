# target_sources(qor_storage PRIVATE ...); target_link_libraries(qor_storage PUBLIC OpenSSL::Crypto)
