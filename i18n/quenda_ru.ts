<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>CDialogDrawingParameters</name>
    <message>
        <source>Drawing parameters</source>
        <translation>Параметры отображения</translation>
    </message>
    <message>
        <source> Moving filter </source>
        <translation> Фильтр при движении </translation>
    </message>
    <message>
        <source>Maximum points :</source>
        <translation>Макс. точек:</translation>
    </message>
    <message>
        <source>Draw 1/N points :</source>
        <translation>Рисовать 1/N точек:</translation>
    </message>
    <message>
        <source>Draw 1/N stripes :</source>
        <translation>Рисовать 1/N полос:</translation>
    </message>
    <message>
        <source> Colors </source>
        <translation> Цвета </translation>
    </message>
    <message>
        <source>Background color...</source>
        <translation>Цвет фона...</translation>
    </message>
</context>
<context>
    <name>CDialogOptions</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Select sensor...</source>
        <translation>Выбрать датчик...</translation>
    </message>
    <message>
        <source>Select machine...</source>
        <translation>Выбрать машину...</translation>
    </message>
    <message>
        <source>Drawing parameters...</source>
        <translation>Параметры отображения...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Error : unable to open the drawing parameters window.
Error code : %1</source>
        <translation>Ошибка: не удаётся открыть окно параметров отображения.
Код ошибки: %1</translation>
    </message>
</context>
<context>
    <name>CDialogPreset</name>
    <message>
        <source>Preset of CSYN</source>
        <translation>Предустановка CSYN</translation>
    </message>
    <message>
        <source>Warning: You are using axis compensation. Please move the machine to (0,0,0) before entering its position.</source>
        <translation>Внимание: используется компенсация осей. Переместите машину в (0,0,0) перед вводом её положения.</translation>
    </message>
</context>
<context>
    <name>CDialogSelectMachine</name>
    <message>
        <source>Select machine</source>
        <translation>Выбор машины</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Предуст.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Error : unable to run get the axes values.
Error code : %1</source>
        <translation>Ошибка: не удаётся получить значения осей.
Код ошибки: %1</translation>
    </message>
</context>
<context>
    <name>CMatrix</name>
    <message>
        <source>Generic exception (unknown error)</source>
        <translation>Общее исключение (неизвестная ошибка)</translation>
    </message>
    <message>
        <source>Bad file path</source>
        <translation>Неверный путь к файлу</translation>
    </message>
    <message>
        <source>Too many files are open</source>
        <translation>Открыто слишком много файлов</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Доступ запрещён</translation>
    </message>
    <message>
        <source>Invalid file or name</source>
        <translation>Недопустимый файл или имя</translation>
    </message>
    <message>
        <source>The destination directory is full</source>
        <translation>Целевая папка заполнена</translation>
    </message>
    <message>
        <source>Bad seek on file</source>
        <translation>Ошибка позиционирования в файле</translation>
    </message>
    <message>
        <source>Hardware IO error</source>
        <translation>Аппаратная ошибка ввода-вывода</translation>
    </message>
    <message>
        <source>File sharing violation</source>
        <translation>Нарушение совместного доступа к файлу</translation>
    </message>
    <message>
        <source>File locking violation</source>
        <translation>Нарушение блокировки файла</translation>
    </message>
    <message>
        <source>The destination disk is full</source>
        <translation>Целевой диск заполнен</translation>
    </message>
    <message>
        <source>Matrix file too large</source>
        <translation>Файл матрицы слишком велик</translation>
    </message>
</context>
<context>
    <name>CQDToolkitApp</name>
    <message>
        <source>Error : unable to load the library. QD%1.dll not found.</source>
        <translation>Ошибка: не удалось загрузить библиотеку. QD%1.dll не найден.</translation>
    </message>
    <message>
        <source>Error: unable to get the trigger duration from the arm DLL.</source>
        <translation>Ошибка: не удалось получить длительность триггера из библиотеки манипулятора.</translation>
    </message>
    <message>
        <source>Error: unable to initialize the arm. Check the connection</source>
        <translation>Ошибка: не удалось инициализировать манипулятор. Проверьте подключение</translation>
    </message>
</context>
<context>
    <name>CQD_CmdPositioning</name>
    <message>
        <source>Error: index %1 already exists.</source>
        <translation>Ошибка: индекс %1 уже существует.</translation>
    </message>
</context>
<context>
    <name>CQD_DialogAddIndex</name>
    <message>
        <source>Create a new index</source>
        <translation>Создать индекс</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Angles</source>
        <translation>Углы</translation>
    </message>
</context>
<context>
    <name>CQD_DialogArmTouchProbeCalibration</name>
    <message>
        <source>Touch probe calibration</source>
        <translation>Калибровка щупа</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>Щуп</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Диаметр</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>Диаметр сферы</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Старт</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Добавить...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>By sphere</source>
        <translation>По сфере</translation>
    </message>
    <message>
        <source>By hole</source>
        <translation>По отверстию</translation>
    </message>
    <message>
        <source>1 - Digitalize 10 points around the circumference
2 - Digitalize 10 points from up to down
3 - Digitalize 10 points from left to right

Aim at the centre of the sphere.</source>
        <translation>1 - Оцифруйте 10 точек по окружности
2 - Оцифруйте 10 точек сверху вниз
3 - Оцифруйте 10 точек слева направо

Цельтесь в центр сферы.</translation>
    </message>
    <message>
        <source>Touch probe calibration help</source>
        <translation>Справка по калибровке щупа</translation>
    </message>
    <message>
        <source>Touch probe calibration not saved. Are you sure you want to continue?</source>
        <translation>Калибровка щупа не сохранена. Продолжить?</translation>
    </message>
</context>
<context>
    <name>CQD_DialogCreateProbe</name>
    <message>
        <source>Create Probe</source>
        <translation>Создать щуп</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Имя:</translation>
    </message>
    <message>
        <source>Diameter (mm):</source>
        <translation>Диаметр (мм):</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Factory calibrated</source>
        <translation>Заводская калибровка</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Триггер</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Please enter a diameter for the probe.</source>
        <translation>Введите диаметр щупа.</translation>
    </message>
    <message>
        <source>Please enter a valid diameter for the probe.</source>
        <translation>Введите допустимый диаметр щупа.</translation>
    </message>
    <message>
        <source>Please enter a name for the probe.</source>
        <translation>Введите имя щупа.</translation>
    </message>
    <message>
        <source>The name of the probe must not be longer than %1 characters.</source>
        <translation>Имя щупа не должно быть длиннее %1 символов.</translation>
    </message>
    <message>
        <source>A probe with that name already exists.
Please enter another name for the probe.</source>
        <translation>Щуп с таким именем уже существует.
Введите другое имя щупа.</translation>
    </message>
</context>
<context>
    <name>CQD_DialogInput</name>
    <message>
        <source>Please enter a number.</source>
        <translation>Введите число.</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Введите целое число.</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 не является допустимым числом</translation>
    </message>
</context>
<context>
    <name>CQD_DialogPositioning</name>
    <message>
        <source>Positioning</source>
        <translation>Позиционирование</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Скан</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Scanner :</source>
        <translation>Сканер:</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Вкл</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл</translation>
    </message>
    <message>
        <source>Index name</source>
        <translation>Имя индекса</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Добавить...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>Диаметр сферы</translation>
    </message>
    <message>
        <source>Sphere orientation</source>
        <translation>Ориентация сферы</translation>
    </message>
    <message>
        <source>&amp;Delete scan</source>
        <translation>&amp;Удалить скан</translation>
    </message>
    <message>
        <source>&amp;Reload scan</source>
        <translation>&amp;Перезагрузить скан</translation>
    </message>
    <message>
        <source>Hide original scan</source>
        <translation>Скрыть исходный скан</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>Сигнал</translation>
    </message>
    <message>
        <source>C&amp;ompute</source>
        <translation>&amp;Вычислить</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>Внимание: неверный диаметр</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 не является допустимым числом</translation>
    </message>
    <message>
        <source>Warning ! The calculated diameter (%1 mm) is too far from the real diameter (%2 mm). Please check your sphere diameter.</source>
        <translation>Внимание! Рассчитанный диаметр (%1 мм) слишком отличается от реального диаметра (%2 мм). Проверьте диаметр сферы.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the scanned sphere?</source>
        <translation>Удалить отсканированную сферу?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete index %1?</source>
        <translation>Удалить индекс %1?</translation>
    </message>
    <message>
        <source>Positioning procedure Help</source>
        <translation>Справка по позиционированию</translation>
    </message>
    <message>
        <source>Positioning not saved. Are you sure you want to continue?</source>
        <translation>Позиционирование не сохранено. Продолжить?</translation>
    </message>
    <message>
        <source>POSITIONING

</source>
        <translation>ПОЗИЦИОНИРОВАНИЕ

</translation>
    </message>
    <message>
        <source>- Scan the sphere following the 6 orientations, collecting at least 20 laser lines per orientation.
- Use [Scan], [Pause] and [Stop] buttons
</source>
        <translation>- Отсканируйте сферу в 6 ориентациях, собрав не менее 20 лазерных линий на ориентацию.
- Используйте кнопки [Скан], [Пауза] и [Стоп]
</translation>
    </message>
    <message>
        <source>- Move the machine to scan the sphere following the recommended toolpath, collecting at least 100 laser lines.
- Use [Scan], [Pause] and [Stop] buttons.
</source>
        <translation>- Перемещайте машину по рекомендуемой траектории, сканируя сферу, и соберите не менее 100 лазерных линий.
- Используйте кнопки [Скан], [Пауза] и [Стоп].
</translation>
    </message>
    <message>
        <source>- Press [Delete Scan] button to delete a previous scan.
It is possible to add points to a scan while it is on [Pause] but not stopped.
- Adjust the sphere radius if necessary
- Click [Compute] to start the calculation of positioning
- Click [Save] to save the positioning calculated
- Click [Close] to quit

Graphical commands :
- Press &lt;SHIFT&gt;+click the left mouse button to select points
- Press &lt;DEL&gt; to erase the selected pooints
- Press &lt;SHIFT&gt;+click the right mouse button for zooming
- Press &lt;CTRL&gt;+click the right mouse button for totating
</source>
        <translation>- Кнопка [Удалить скан] удаляет предыдущий скан.
В скан на [Паузе] (не остановленный) можно добавлять точки.
- При необходимости измените радиус сферы
- [Вычислить] запускает расчёт позиционирования
- [Сохранить] сохраняет рассчитанное позиционирование
- [Закрыть] — выход

Графические команды:
- &lt;SHIFT&gt;+левая кнопка мыши: выбор точек
- &lt;DEL&gt;: удалить выбранные точки
- &lt;SHIFT&gt;+правая кнопка мыши: масштаб
- &lt;CTRL&gt;+правая кнопка мыши: вращение
</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the left+right mouse buttons for translating</source>
        <translation>- &lt;CTRL&gt;+левая и правая кнопки мыши: перемещение</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the right mouse button + click the left mouse button for transalting</source>
        <translation>- &lt;CTRL&gt;+правая кнопка, затем левая кнопка мыши: перемещение</translation>
    </message>
</context>
<context>
    <name>CQD_DialogScanning</name>
    <message>
        <source>Digitization</source>
        <translation>Оцифровка</translation>
    </message>
    <message>
        <source> Selection</source>
        <translation> Выделение</translation>
    </message>
    <message>
        <source> Digitization </source>
        <translation> Оцифровка </translation>
    </message>
    <message>
        <source> Machine axes </source>
        <translation> Оси машины </translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Прям</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>Лассо</translation>
    </message>
    <message>
        <source>In</source>
        <translation>Вн.</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Нар.</translation>
    </message>
    <message>
        <source>Index name:</source>
        <translation>Имя индекса:</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>Шаг:</translation>
    </message>
    <message>
        <source>Keep 1 point /</source>
        <translation>Оставить 1 точку /</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Частота:</translation>
    </message>
    <message>
        <source>&amp;Optimized Frequency</source>
        <translation>&amp;Оптим. частота</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Скан</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Axes &gt;&gt;</source>
        <translation>Оси &gt;&gt;</translation>
    </message>
    <message>
        <source>%1 stripes</source>
        <translation>Полос: %1</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>Точек: %1</translation>
    </message>
    <message>
        <source>Axes &lt;&lt;</source>
        <translation>Оси &lt;&lt;</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSelectCalibration</name>
    <message>
        <source>Invalid file %1.</source>
        <translation>Недопустимый файл %1.</translation>
    </message>
    <message>
        <source>Select Calibration</source>
        <translation>Выбор калибровки</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Отмена</translation>
    </message>
</context>
<context>
    <name>CQD_DialogVideoSetup</name>
    <message>
        <source>Standby</source>
        <translation>Ожидание</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Слабый</translation>
    </message>
    <message>
        <source>Medium 1</source>
        <translation>Средний 1</translation>
    </message>
    <message>
        <source>Medium 2</source>
        <translation>Средний 2</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Сильный</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Средний</translation>
    </message>
    <message>
        <source>Depth of field (%):</source>
        <translation>Глубина поля (%):</translation>
    </message>
    <message>
        <source>Width of field (%):</source>
        <translation>Ширина поля (%):</translation>
    </message>
    <message>
        <source>Maximum angle (Degrees):</source>
        <translation>Макс. угол (градусы):</translation>
    </message>
    <message>
        <source>Isolated points removal (µm):</source>
        <translation>Удаление одиночных точек (мкм):</translation>
    </message>
    <message>
        <source>Exposure tolerance (EV):</source>
        <translation>Допуск экспозиции (EV):</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>Порог:</translation>
    </message>
    <message>
        <source>Laser power</source>
        <translation>Мощность лазера</translation>
    </message>
    <message>
        <source>Hardware filter</source>
        <translation>Апп. фильтр</translation>
    </message>
    <message>
        <source>Noise reduction</source>
        <translation>Шумоподавление</translation>
    </message>
    <message>
        <source>Clean edge effects</source>
        <translation>Очистка краёв</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Contrasted</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Звук</translation>
    </message>
    <message>
        <source>AQC</source>
        <translation>AQC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качест.</translation>
    </message>
    <message>
        <source>Comfort</source>
        <translation>Комфорт</translation>
    </message>
    <message>
        <source>Advanced parameters</source>
        <translation>Доп. параметры</translation>
    </message>
    <message>
        <source>Video Settings (%1)</source>
        <translation>Параметры видео (%1)</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Белый</translation>
    </message>
    <message>
        <source>B + W</source>
        <translation>Ч + Б</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>CQD_DialogViewCamera</name>
    <message>
        <source>Fit all	F4</source>
        <translation>Показать всё	F4</translation>
    </message>
</context>
<context>
    <name>CQD_DialogViewPositioning</name>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Сверху</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Снизу</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Слева</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Справа</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Спереди</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Сзади</translation>
    </message>
    <message>
        <source>&amp;Fit All	F4</source>
        <translation>&amp;Показать всё	F4</translation>
    </message>
    <message>
        <source>&amp;Delete	Del</source>
        <translation>&amp;Удалить	Del</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Выделение</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>Лассо</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Прямоугольник</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вид</translation>
    </message>
</context>
<context>
    <name>CQD_File</name>
    <message>
        <source>The file %1 could not be opened: %2</source>
        <translation>Не удалось открыть файл %1: %2</translation>
    </message>
</context>
<context>
    <name>CQD_MachineFiles</name>
    <message>
        <source>Unable to create the file %1.</source>
        <translation>Не удалось создать файл %1.</translation>
    </message>
</context>
<context>
    <name>CQD_TraceLog</name>
    <message>
        <source>Error %1:
%2</source>
        <translation>Ошибка %1:
%2</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
<context>
    <name>CStandardBar</name>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Help not implemented!</source>
        <translation>Справка недоступна!</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>an unnamed file</source>
        <translation>безымянный файл</translation>
    </message>
    <message>
        <source>The file %1 was not found.</source>
        <translation>Файл %1 не найден.</translation>
    </message>
    <message>
        <source>The path of %1 is not valid.</source>
        <translation>Путь %1 недопустим.</translation>
    </message>
    <message>
        <source>Too many files are open to open %1.</source>
        <translation>Открыто слишком много файлов, чтобы открыть %1.</translation>
    </message>
    <message>
        <source>Access to %1 was denied.</source>
        <translation>Доступ к %1 запрещён.</translation>
    </message>
    <message>
        <source>The file %1 is not valid.</source>
        <translation>Файл %1 недопустим.</translation>
    </message>
    <message>
        <source>There are no more directory entries for %1.</source>
        <translation>Для %1 больше нет записей в каталоге.</translation>
    </message>
    <message>
        <source>Error seeking in %1.</source>
        <translation>Ошибка позиционирования в %1.</translation>
    </message>
    <message>
        <source>A hardware error occurred while accessing %1.</source>
        <translation>При обращении к %1 произошла аппаратная ошибка.</translation>
    </message>
    <message>
        <source>Sharing violation while accessing %1.</source>
        <translation>Нарушение совместного доступа при обращении к %1.</translation>
    </message>
    <message>
        <source>Locking violation while accessing %1.</source>
        <translation>Нарушение блокировки при обращении к %1.</translation>
    </message>
    <message>
        <source>The disk is full while accessing %1.</source>
        <translation>Диск заполнен при обращении к %1.</translation>
    </message>
    <message>
        <source>An attempt was made to access %1 past its end.</source>
        <translation>Попытка обращения к %1 за его концом.</translation>
    </message>
    <message>
        <source>An unexpected error occurred while accessing %1.</source>
        <translation>При обращении к %1 произошла непредвиденная ошибка.</translation>
    </message>
</context>
<context>
    <name>IdentMessage</name>
    <message>
        <source>Can not identify the diameter.</source>
        <translation>Не удаётся определить диаметр.</translation>
    </message>
    <message>
        <source>Filtering: %d/%d laser lines kept</source>
        <translation>Фильтрация: сохранено %d/%d лазерных линий</translation>
    </message>
    <message>
        <source>The positions of the machine are not varied enough.</source>
        <translation>Положения машины недостаточно разнообразны.</translation>
    </message>
    <message>
        <source>First step passed ...</source>
        <translation>Первый этап пройден ...</translation>
    </message>
    <message>
        <source>Matrix:<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
Sphere center : X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</source>
        <translation>Матрица:<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
Центр сферы: X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Warning: positions are too close</source>
        <translation>Внимание: положения слишком близки</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>Внимание: неверный диаметр</translation>
    </message>
    <message>
        <source>Warning: Not enough data</source>
        <translation>Внимание: недостаточно данных</translation>
    </message>
    <message>
        <source>Regression failed<byte value="xd"/>
</source>
        <translation>Регрессия не удалась<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Camera A</source>
        <translation>Камера A</translation>
    </message>
    <message>
        <source>Camera B</source>
        <translation>Камера B</translation>
    </message>
    <message>
        <source>Sphere center deviation: %f %f %f</source>
        <translation>Отклонение центров сферы: %f %f %f</translation>
    </message>
    <message>
        <source>Inter-camera deflection: %f %f</source>
        <translation>Смещение между камерами: %f %f</translation>
    </message>
    <message>
        <source>Invalid calibration file</source>
        <translation>Недопустимый файл калибровки</translation>
    </message>
</context>
<context>
    <name>QD_ProdDialog</name>
    <message>
        <source>Production functions</source>
        <translation>Производственные функции</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Серийный номер:</translation>
    </message>
    <message>
        <source>DPX detection...</source>
        <translation>Поиск DPX...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Error: the serial number or the sensor name cannot be used as a file name.</source>
        <translation>Ошибка: серийный номер или имя датчика нельзя использовать как имя файла.</translation>
    </message>
    <message>
        <source>Warning: the folder %1 already exists.
Do you want to delete it?</source>
        <translation>Внимание: папка %1 уже существует.
Удалить её?</translation>
    </message>
    <message>
        <source>Do you agree with the conclusions (%1 dead pixels)?</source>
        <translation>Вы согласны с результатами (%1 мёртвых пикселей)?</translation>
    </message>
</context>
<context>
    <name>ScannerString</name>
    <message>
        <source>Error! The sensor type is not recognized. Check your calibration file.</source>
        <translation>Ошибка! Тип датчика не распознан. Проверьте файл калибровки.</translation>
    </message>
    <message>
        <source>Error! You must switch on the sensor to use it.</source>
        <translation>Ошибка! Включите датчик, чтобы использовать его.</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Недоступно</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

The current calibration of your scanner is valid until %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>Внимание! Номинальная точность сканера гарантируется в течение года. Как и любой измерительный прибор, сканер необходимо калибровать ежегодно.

Текущая калибровка сканера действительна до %s.

Обратитесь в службу технической поддержки производителя сканера.</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

Your scanner&apos;s calibration has ceased being valid since %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>Внимание! Номинальная точность сканера гарантируется в течение года. Как и любой измерительный прибор, сканер необходимо калибровать ежегодно.

Калибровка сканера недействительна с %s.

Обратитесь в службу технической поддержки производителя сканера.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this configuration ?</source>
        <translation>Удалить эту конфигурацию?</translation>
    </message>
    <message>
        <source>Confirm Setting Delete</source>
        <translation>Подтверждение удаления настройки</translation>
    </message>
    <message>
        <source>No laser trace found. Adjust the video parameters</source>
        <translation>Лазерная линия не найдена. Настройте параметры видео</translation>
    </message>
    <message>
        <source>Details &gt;&gt;&gt;</source>
        <translation>Подробно &gt;&gt;&gt;</translation>
    </message>
    <message>
        <source>Details &lt;&lt;&lt;</source>
        <translation>Подробно &lt;&lt;&lt;</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Laser width: %.1f / %u [S=%.1f]</source>
        <translation>Ширина лазера: %.1f / %u [S=%.1f]</translation>
    </message>
</context>
<context>
    <name>ScannerWindows</name>
    <message>
        <source>Model:</source>
        <translation>Модель:</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Серийный номер:</translation>
    </message>
    <message>
        <source>Calibration Date:</source>
        <translation>Дата калибровки:</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Прошивка:</translation>
    </message>
    <message>
        <source>API:</source>
        <translation>API:</translation>
    </message>
    <message>
        <source>Software:</source>
        <translation>ПО:</translation>
    </message>
    <message>
        <source>Board:</source>
        <translation>Плата:</translation>
    </message>
    <message>
        <source>Scanner properties</source>
        <translation>Свойства сканера</translation>
    </message>
    <message>
        <source>Allow continuous acquisition mode</source>
        <translation>Разрешить непрерывный захват</translation>
    </message>
    <message>
        <source>Switch the LED on</source>
        <translation>Включить светодиод</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>Производство</translation>
    </message>
    <message>
        <source>ECU FPGA Version:</source>
        <translation>Версия FPGA ECU:</translation>
    </message>
    <message>
        <source>ECU Firmware Version:</source>
        <translation>Прошивка ECU:</translation>
    </message>
    <message>
        <source>Sensor FPGA Version:</source>
        <translation>FPGA датчика:</translation>
    </message>
    <message>
        <source>Sensor Firmware Version:</source>
        <translation>Прошивка датчика:</translation>
    </message>
    <message>
        <source>API Version:</source>
        <translation>Версия API:</translation>
    </message>
    <message>
        <source>Board Version:</source>
        <translation>Версия платы:</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>Температура:</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Напомнить позже</translation>
    </message>
    <message>
        <source>Scanner error</source>
        <translation>Ошибка сканера</translation>
    </message>
    <message>
        <source>Temperature (°C):</source>
        <translation>Температура (°C):</translation>
    </message>
    <message>
        <source>DPX file selection</source>
        <translation>Выбор файла DPX</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
</context>
<context>
    <name>calfile</name>
    <message>
        <source>No calibration file is defined. Please choose a calibration.</source>
        <translation>Файл калибровки не задан. Выберите калибровку.</translation>
    </message>
    <message>
        <source>Invalid file %1.</source>
        <translation>Недопустимый файл %1.</translation>
    </message>
    <message>
        <source>Error! The sensor type is not recognized by the program. Check your calibration file.</source>
        <translation>Ошибка! Тип датчика не распознан программой. Проверьте файл калибровки.</translation>
    </message>
</context>
</TS>
