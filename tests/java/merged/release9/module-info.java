module release {
    exports release;
}
