<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>TorvikDriver</name>
    <message>
        <source>_point queue full: measured points are being lost</source>
        <translation>Очередь точек заполнена: измеренные точки теряются</translation>
    </message>
    <message>
        <source>_communication error</source>
        <translation>Ошибка связи</translation>
    </message>
    <message>
        <source>_COM/USB is already open</source>
        <translation>COM/USB уже открыт</translation>
    </message>
    <message>
        <source>QuendaArm Console</source>
        <translation>Консоль QuendaArm</translation>
    </message>
    <message>
        <source>Quenda arm: %1</source>
        <translation>Рука Quenda: %1</translation>
    </message>
    <message>
        <source>ENCODER %1</source>
        <translation>ЭНКОДЕР %1</translation>
    </message>
    <message>
        <source>_Audio</source>
        <translation>Звук</translation>
    </message>
    <message>
        <source>QuendaArm %1</source>
        <translation>QuendaArm %1</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>УСТАНОВИТЕ ЩУП И НАЖМИТЕ OK</translation>
    </message>
    <message>
        <source>Quenda Arm not connected (Wi-Fi)</source>
        <translation>Рука Quenda не подключена (Wi-Fi)</translation>
    </message>
    <message>
        <source>Quenda Arm not connected</source>
        <translation>Рука Quenda не подключена</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>Определение...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>Щуп %1  (%2)</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>Файлы TAB (*.tab)</translation>
    </message>
    <message>
        <source>_Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>_Limits</source>
        <translation>Пределы</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>О программе...</translation>
    </message>
    <message>
        <source>release %1</source>
        <translation>выпуск %1</translation>
    </message>
    <message>
        <source>_not loaded</source>
        <translation>не загружен</translation>
    </message>
    <message>
        <source>TAB _not loaded</source>
        <translation>TAB не загружен</translation>
    </message>
</context>
<context>
    <name>TorvikLink</name>
    <message>
        <source>_Autodetect not available on the arm</source>
        <translation>Автоопределение недоступно на этой руке</translation>
    </message>
    <message>
        <source>_Autodetect disabled for rest reset</source>
        <translation>Автоопределение отключено при сбросе в покое</translation>
    </message>
    <message>
        <source>Non posso aprire il file</source>
        <translation>Не удаётся открыть файл</translation>
    </message>
    <message>
        <source>Il file TAB non è corretto</source>
        <translation>Файл TAB неверен</translation>
    </message>
    <message>
        <source>_The TAB file isn&apos;t compatible</source>
        <translation>Файл TAB несовместим</translation>
    </message>
    <message>
        <source>_wireless timeout error</source>
        <translation>Тайм-аут беспроводной связи</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1)</source>
        <translation>Ошибка загрузки mpusbapi.dll (%1)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>нет щупа</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1).

 Run the Quenda Arm Install before connecting the arm.</source>
        <translation>Ошибка загрузки mpusbapi.dll (%1).

 Перед подключением руки выполните установку Quenda Arm.</translation>
    </message>
    <message>
        <source>_WlanConnect failed with error -14</source>
        <translation>WlanConnect завершился ошибкой -14</translation>
    </message>
    <message>
        <source>_TAB file not loaded</source>
        <translation>Файл TAB не загружен</translation>
    </message>
    <message>
        <source>_Wireless settings ( &gt; 2 ) not available in the version</source>
        <translation>Беспроводные настройки ( &gt; 2 ) недоступны в этой версии</translation>
    </message>
    <message>
        <source>_Bluetooth parameters ( &gt; 0 ) not available in the version</source>
        <translation>Параметры Bluetooth ( &gt; 0 ) недоступны в этой версии</translation>
    </message>
    <message>
        <source>_Wi-Fi parameters ( &gt; 1 ) not available in the version</source>
        <translation>Параметры Wi-Fi ( &gt; 1 ) недоступны в этой версии</translation>
    </message>
</context>
<context>
    <name>TorvikText</name>
    <message>
        <source>Contact the retailer to ask for a TAB file of the current layout.</source>
        <translation>Обратитесь к продавцу за файлом TAB текущего формата.</translation>
    </message>
    <message>
        <source>The TAB file has an old layout: it is loaded, but not every setting of this driver is in it.</source>
        <translation>Файл TAB старого формата: он загружен, но содержит не все настройки этого драйвера.</translation>
    </message>
    <message>
        <source>not available.</source>
        <translation>недоступна.</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Напряжение</translation>
    </message>
    <message>
        <source>Audio alarm</source>
        <translation>Звуковой сигнал</translation>
    </message>
    <message>
        <source>Quenda Arm: Probes management</source>
        <translation>Рука Quenda: управление щупами</translation>
    </message>
    <message>
        <source>Probe management not available</source>
        <translation>Управление щупами недоступно</translation>
    </message>
    <message>
        <source>Joint limits</source>
        <translation>Пределы шарниров</translation>
    </message>
    <message>
        <source>Power-supply connected</source>
        <translation>Питание подключено</translation>
    </message>
    <message>
        <source>About QuendaArm DLL...</source>
        <translation>О QuendaArm DLL...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>QuendaArm - Reset dialog</source>
        <translation>QuendaArm - Сброс</translation>
    </message>
    <message>
        <source>Approach</source>
        <translation>Подход</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Направление</translation>
    </message>
    <message>
        <source>ATTENTION!
TAB file successive to DLL version;
Contact the retailer to ask for the updating.</source>
        <translation>ВНИМАНИЕ!
Файл TAB новее версии DLL;
Обратитесь к продавцу за обновлением.</translation>
    </message>
    <message>
        <source>TAB file is not valid.</source>
        <translation>Файл TAB недействителен.</translation>
    </message>
    <message>
        <source>arm not found.</source>
        <translation>рука не найдена.</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Батарея</translation>
    </message>
    <message>
        <source>charge</source>
        <translation>заряд</translation>
    </message>
    <message>
        <source>remaining</source>
        <translation>осталось</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>недоступно</translation>
    </message>
    <message>
        <source>Factory calibration</source>
        <translation>Заводская калибровка</translation>
    </message>
    <message>
        <source>is not the calibration of arm</source>
        <translation>не является калибровкой руки</translation>
    </message>
    <message>
        <source>Temperature compensation</source>
        <translation>Температурная компенсация</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>Ожидание...</translation>
    </message>
    <message>
        <source>Probe index not correct.

The value is set to factory calibration</source>
        <translation>Неверный индекс щупа.

Установлено значение заводской калибровки</translation>
    </message>
    <message>
        <source>Update the file to current version?</source>
        <translation>Обновить файл до текущей версии?</translation>
    </message>
    <message>
        <source>WARNING:
TAB file previous to DLL version.</source>
        <translation>ВНИМАНИЕ:
Файл TAB старше версии DLL.</translation>
    </message>
    <message>
        <source>Quenda Arm WIZARD: Reference mark dialog</source>
        <translation>Quenda Arm WIZARD: референтные метки</translation>
    </message>
    <message>
        <source>Joint</source>
        <translation>Шарнир</translation>
    </message>
    <message>
        <source>About QuendaArm WIZARD...</source>
        <translation>О QuendaArm WIZARD...</translation>
    </message>
    <message>
        <source>Arm point acquisition</source>
        <translation>Измерение точек рукой</translation>
    </message>
    <message>
        <source>Arm ball bar acquisition</source>
        <translation>Измерение шаровой штанги рукой</translation>
    </message>
    <message>
        <source>Probes management</source>
        <translation>Управление щупами</translation>
    </message>
    <message>
        <source>Arm must be reset with mark dialog!</source>
        <translation>Руку нужно сбросить по референтным меткам!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <source>Bar Length</source>
        <translation>Длина штанги</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Choose the parameters TAB file.</source>
        <translation>Выберите файл параметров TAB.</translation>
    </message>
    <message>
        <source>TAB file is not correct.</source>
        <translation>Файл TAB неверен.</translation>
    </message>
    <message>
        <source>The arm has not been found.</source>
        <translation>Рука не найдена.</translation>
    </message>
    <message>
        <source>ERROR n°</source>
        <translation>ОШИБКА №</translation>
    </message>
    <message>
        <source>Reset with reference mark cancelled</source>
        <translation>Сброс по референтным меткам отменён</translation>
    </message>
    <message>
        <source>Arm connect</source>
        <translation>Рука подключена</translation>
    </message>
    <message>
        <source>Arm disconnect</source>
        <translation>Рука отключена</translation>
    </message>
    <message>
        <source>Execute the reset procedure for the arm:
</source>
        <translation>Выполните сброс руки:
</translation>
    </message>
    <message>
        <source>Communication error.</source>
        <translation>Ошибка связи.</translation>
    </message>
    <message>
        <source>Code version: </source>
        <translation>Версия кода: </translation>
    </message>
    <message>
        <source>Select the correct stylus</source>
        <translation>Выберите правильный наконечник</translation>
    </message>
    <message>
        <source>The name of the two TAB files is the same.</source>
        <translation>Два файла TAB имеют одно имя.</translation>
    </message>
    <message>
        <source>Stylus calibration procedure</source>
        <translation>Калибровка наконечника</translation>
    </message>
    <message>
        <source>New TAB file written.
 Use TAB-&gt;Change menu to load it.</source>
        <translation>Новый файл TAB записан.
 Загрузите его через меню TAB-&gt;Сменить.</translation>
    </message>
    <message>
        <source>Change probe length</source>
        <translation>Изменить длину щупа</translation>
    </message>
    <message>
        <source>Acquisition point</source>
        <translation>Точка измерения</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>Измерение</translation>
    </message>
    <message>
        <source>Points not acquired</source>
        <translation>Точки не измерены</translation>
    </message>
    <message>
        <source>Acquire zone</source>
        <translation>Измерить зону</translation>
    </message>
    <message>
        <source>points</source>
        <translation>точек</translation>
    </message>
    <message>
        <source>PLANE type</source>
        <translation>тип ПЛОСКОСТЬ</translation>
    </message>
    <message>
        <source>POINT type</source>
        <translation>тип ТОЧКА</translation>
    </message>
    <message>
        <source>BAR type</source>
        <translation>тип ШТАНГА</translation>
    </message>
    <message>
        <source>COORD type</source>
        <translation>тип КООРД</translation>
    </message>
    <message>
        <source>RENI type</source>
        <translation>тип RENI</translation>
    </message>
    <message>
        <source>FORK type</source>
        <translation>тип ВИЛКА</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Detected</source>
        <translation>Обнаружено</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Probe diameter</source>
        <translation>Диаметр щупа</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Вычислить</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Measured sphere diameter</source>
        <translation>Измеренный диаметр сферы</translation>
    </message>
    <message>
        <source>Memorize Reset </source>
        <translation>Запомнить сброс </translation>
    </message>
    <message>
        <source>Use two-button probe</source>
        <translation>Щуп с двумя кнопками</translation>
    </message>
    <message>
        <source>New probe name</source>
        <translation>Имя нового щупа</translation>
    </message>
    <message>
        <source>Probes buffer full</source>
        <translation>Буфер щупов заполнен</translation>
    </message>
    <message>
        <source>Impossible to modify factory tool</source>
        <translation>Заводской инструмент изменить нельзя</translation>
    </message>
    <message>
        <source>Acquire</source>
        <translation>Измерить</translation>
    </message>
    <message>
        <source>The function deletes the selected tool.
Confirm the operation?</source>
        <translation>Функция удаляет выбранный инструмент.
Подтвердить операцию?</translation>
    </message>
    <message>
        <source>Probe not calibrated.

Cancel the calibration?</source>
        <translation>Щуп не откалиброван.

Отменить калибровку?</translation>
    </message>
    <message>
        <source>Insert &apos;Mode&apos; option</source>
        <translation>Выберите параметр «Режим»</translation>
    </message>
    <message>
        <source>The probe is in calibration.

Exit from operation?</source>
        <translation>Щуп калибруется.

Выйти из операции?</translation>
    </message>
    <message>
        <source>The probe can be calibrated by scanner software</source>
        <translation>Щуп можно откалибровать программой сканера</translation>
    </message>
    <message>
        <source>Report:</source>
        <translation>Отчёт:</translation>
    </message>
    <message>
        <source>(0 mm if point calibration)</source>
        <translation>(0 мм при калибровке по точке)</translation>
    </message>
    <message>
        <source>Error in TAB file saving. Check:

- the read-only flag of the file
- the user account permission</source>
        <translation>Ошибка сохранения файла TAB. Проверьте:

- атрибут «только чтение» файла
- права учётной записи</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Сигма</translation>
    </message>
    <message>
        <source>Save the probe without calibration?</source>
        <translation>Сохранить щуп без калибровки?</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>Щуп</translation>
    </message>
    <message>
        <source>Additional scanner axis</source>
        <translation>Дополнительная ось сканера</translation>
    </message>
    <message>
        <source>at least</source>
        <translation>не менее</translation>
    </message>
    <message>
        <source>Hard-probe</source>
        <translation>Жёсткий щуп</translation>
    </message>
    <message>
        <source>Reference plane</source>
        <translation>Опорная плоскость</translation>
    </message>
    <message>
        <source>Rest position re-calibration</source>
        <translation>Перекалибровка положения покоя</translation>
    </message>
    <message>
        <source>New stylus length</source>
        <translation>Новая длина наконечника</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>Original file</source>
        <translation>Исходный файл</translation>
    </message>
    <message>
        <source>Modified file</source>
        <translation>Изменённый файл</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>СБРОС</translation>
    </message>
    <message>
        <source>Rest</source>
        <translation>Покой</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Метки</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Связь</translation>
    </message>
    <message>
        <source>COM selection</source>
        <translation>Выбор COM</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Модем</translation>
    </message>
    <message>
        <source>QuendaArm devices</source>
        <translation>Устройства QuendaArm</translation>
    </message>
    <message>
        <source>Quenda Arm DLL: Reference mark dialog</source>
        <translation>Quenda Arm DLL: референтные метки</translation>
    </message>
    <message>
        <source>Execute the reference mark procedure for the arm.</source>
        <translation>Выполните процедуру референтных меток руки.</translation>
    </message>
    <message>
        <source>Insert the ambient temperature</source>
        <translation>Введите температуру окружающей среды</translation>
    </message>
    <message>
        <source>QuendaArm.dll: Reference dialog</source>
        <translation>QuendaArm.dll: система отсчёта</translation>
    </message>
    <message>
        <source>MEASURE THE POINT</source>
        <translation>ИЗМЕРЬТЕ ТОЧКУ</translation>
    </message>
    <message>
        <source>Rotating table reference</source>
        <translation>Привязка поворотного стола</translation>
    </message>
    <message>
        <source>TAB</source>
        <translation>TAB</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Сменить</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Сведения</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Система отсчёта</translation>
    </message>
    <message>
        <source>Cancel reference</source>
        <translation>Отменить систему отсчёта</translation>
    </message>
    <message>
        <source>TAB info</source>
        <translation>Сведения о TAB</translation>
    </message>
    <message>
        <source>Manual stylus length</source>
        <translation>Длина наконечника вручную</translation>
    </message>
    <message>
        <source>New TAB</source>
        <translation>Новый TAB</translation>
    </message>
    <message>
        <source>M4 stylus</source>
        <translation>Наконечник M4</translation>
    </message>
    <message>
        <source>M8 stylus</source>
        <translation>Наконечник M8</translation>
    </message>
    <message>
        <source>New stylus length ( L )</source>
        <translation>Новая длина наконечника ( L )</translation>
    </message>
    <message>
        <source>Report preview</source>
        <translation>Просмотр отчёта</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Joints</source>
        <translation>Шарниры</translation>
    </message>
    <message>
        <source>Reset type</source>
        <translation>Тип сброса</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Button 3</source>
        <translation>Кнопка 3</translation>
    </message>
    <message>
        <source>Triggered probe</source>
        <translation>Щуп касания</translation>
    </message>
    <message>
        <source>Scanner trigger</source>
        <translation>Запуск сканера</translation>
    </message>
    <message>
        <source>ROTATING TABLE</source>
        <translation>ПОВОРОТНЫЙ СТОЛ</translation>
    </message>
    <message>
        <source>Virtual kinematic</source>
        <translation>Виртуальная кинематика</translation>
    </message>
    <message>
        <source>Mark reset memory</source>
        <translation>Память сброса по меткам</translation>
    </message>
    <message>
        <source>Power supply test</source>
        <translation>Проверка питания</translation>
    </message>
    <message>
        <source>ECU</source>
        <translation>ECU</translation>
    </message>
    <message>
        <source>Rotating table</source>
        <translation>Поворотный стол</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Help topics</source>
        <translation>Разделы справки</translation>
    </message>
    <message>
        <source>Open Calibration folder</source>
        <translation>Открыть папку калибровки</translation>
    </message>
    <message>
        <source>Arm info</source>
        <translation>Сведения о руке</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Прошивка</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>База</translation>
    </message>
    <message>
        <source>Segment 1</source>
        <translation>Сегмент 1</translation>
    </message>
    <message>
        <source>Segment 2</source>
        <translation>Сегмент 2</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Плата</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Температура</translation>
    </message>
    <message>
        <source>Power supply</source>
        <translation>Питание</translation>
    </message>
</context>
<context>
    <name>TorvikWizard</name>
    <message>
        <source>LIMITS</source>
        <translation>ПРЕДЕЛЫ</translation>
    </message>
    <message>
        <source>_COMMUNICATION ERROR</source>
        <translation>ОШИБКА СВЯЗИ</translation>
    </message>
    <message>
        <source>Rep Files (*.rep)</source>
        <translation>Файлы REP (*.rep)</translation>
    </message>
    <message>
        <source>Error on saving REP file</source>
        <translation>Ошибка сохранения файла REP</translation>
    </message>
    <message>
        <source>Reset connections</source>
        <translation>Сбросить подключения</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi</source>
        <translation>&gt; Подключение к Wi-Fi</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi: attempt %1/%2</source>
        <translation>&gt; Подключение к Wi-Fi: попытка %1/%2</translation>
    </message>
    <message>
        <source>Stylus length...</source>
        <translation>Длина наконечника...</translation>
    </message>
    <message>
        <source>Stylus calibration...</source>
        <translation>Калибровка наконечника...</translation>
    </message>
    <message>
        <source>REP file...</source>
        <translation>Файл REP...</translation>
    </message>
    <message>
        <source>Encoder / Angle</source>
        <translation>Энкодер / угол</translation>
    </message>
    <message>
        <source>Probe:</source>
        <translation>Щуп:</translation>
    </message>
    <message>
        <source>Probe detection:</source>
        <translation>Определение щупа:</translation>
    </message>
    <message>
        <source>Bus:</source>
        <translation>Шина:</translation>
    </message>
    <message>
        <source>trigger</source>
        <translation>запуск</translation>
    </message>
    <message>
        <source>input</source>
        <translation>вход</translation>
    </message>
    <message>
        <source>no probe</source>
        <translation>нет щупа</translation>
    </message>
    <message>
        <source>triggered</source>
        <translation>касания</translation>
    </message>
    <message>
        <source>scanner</source>
        <translation>сканер</translation>
    </message>
    <message>
        <source>probe</source>
        <translation>щуп</translation>
    </message>
    <message>
        <source>temp</source>
        <translation>темп.</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>батарея</translation>
    </message>
    <message>
        <source>tracker</source>
        <translation>трекер</translation>
    </message>
    <message>
        <source>AUTODETECT</source>
        <translation>АВТООПРЕДЕЛЕНИЕ</translation>
    </message>
    <message>
        <source>_detecting</source>
        <translation>определение</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>Файлы TAB (*.tab)</translation>
    </message>
    <message>
        <source>_error in TAB file saving</source>
        <translation>Ошибка сохранения файла TAB</translation>
    </message>
    <message>
        <source>REP Files (*.rep)</source>
        <translation>Файлы REP (*.rep)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>нет щупа</translation>
    </message>
    <message>
        <source>error (%1)</source>
        <translation>ошибка (%1)</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Касание</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>Сканер</translation>
    </message>
    <message>
        <source>Scanner (%1)</source>
        <translation>Сканер (%1)</translation>
    </message>
    <message>
        <source>_File REP management</source>
        <translation>Управление файлами REP</translation>
    </message>
    <message>
        <source>_Open REP</source>
        <translation>Открыть REP</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Просмотр...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Печать...</translation>
    </message>
    <message>
        <source>PDF...</source>
        <translation>PDF...</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>Файлы PDF (*.pdf)</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>УСТАНОВИТЕ ЩУП И НАЖМИТЕ OK</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>Определение...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>Щуп %1  (%2)</translation>
    </message>
    <message>
        <source>Select the profile...</source>
        <translation>Выберите профиль...</translation>
    </message>
    <message>
        <source>Errore in Salva TAB</source>
        <translation>Ошибка сохранения TAB</translation>
    </message>
    <message>
        <source>_Error in Battery log</source>
        <translation>Ошибка журнала батареи</translation>
    </message>
    <message>
        <source>_Battery log enabled delay %1sec</source>
        <translation>Журнал батареи включён, интервал %1 с</translation>
    </message>
    <message>
        <source>_Error in Full report log</source>
        <translation>Ошибка журнала полного отчёта</translation>
    </message>
    <message>
        <source>_insert a description for the tool name</source>
        <translation>Введите описание в имени инструмента</translation>
    </message>
    <message>
        <source>_the probe cannot be calibrated with this TAB record</source>
        <translation>Щуп нельзя откалибровать с этой записью TAB</translation>
    </message>
    <message>
        <source>_Filtering (pass 1)...</source>
        <translation>Фильтрация (проход 1)...</translation>
    </message>
    <message>
        <source>_Filtering (pass 2)...</source>
        <translation>Фильтрация (проход 2)...</translation>
    </message>
    <message>
        <source>_error opening rep file</source>
        <translation>Ошибка открытия файла REP</translation>
    </message>
    <message>
        <source>_rep version not compatible</source>
        <translation>Версия REP несовместима</translation>
    </message>
    <message>
        <source>_rep sequence not compatible</source>
        <translation>Последовательность REP несовместима</translation>
    </message>
    <message>
        <source>_rep file format not compatible</source>
        <translation>Формат файла REP несовместим</translation>
    </message>
    <message>
        <source>_not defined</source>
        <translation>не задано</translation>
    </message>
    <message>
        <source>_points buffer full (%1 pts)</source>
        <translation>Буфер точек заполнен (%1 точек)</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>Беспроводная связь</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Автоопределение</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Стандартный</translation>
    </message>
</context>
</TS>
