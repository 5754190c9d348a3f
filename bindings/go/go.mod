module plorn

go 1.19
